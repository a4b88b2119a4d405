// CCmdTarget: the base of everything that receives messages: windows, and
// controls (whose verbs arrive as messages).  Each class binds messages to
// its handlers in one constant table, its message map, which names the map
// of its base class; a message goes to the first handler found, the class's
// own map first.
//
// A class declares
//
//   static const MessageMap messageMap;
//   const MessageMap* GetMessageMap() const override { return &messageMap; }
//   private: static const MessageMapEntry messageEntries[];
//
// and defines the map in its source file, built at compile time (the
// entries are members, so they may name protected handlers):
//
//   const MessageMapEntry CMyDialog::messageEntries[] = {
//       MapPaint<&CMyDialog::OnPaint>(),
//       MapLButtonDown<&CMyDialog::OnLButtonDown>(),
//       MapClicked<&CMyDialog::OnBrowse>(IDC_BROWSE),
//       MapEditChange<&CMyDialog::OnChangeName>(IDC_NAME),
//   };
//   const MessageMap CMyDialog::messageMap{&CDialog::messageMap, messageEntries};
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "platform/automation/HResult.h"
#include "platform/windowing/CRect.h"

enum class MsgKind : uint8_t {
    Paint,        // the window is to paint its invalid area
    LButtonDown,  // the left button went down at point (client pixels)
    Clicked,      // button id was pressed (sent to the button's parent)
    EditChange,   // the text of edit id changed, typed or written (sent to the edit's parent)
    TabChange,    // tab control id chose tab `flags` (sent to its parent)
    Verb,         // a control verb; id is the verb's number, result its answer
};

struct Message {
    explicit Message(MsgKind k, int32_t i = 0) : kind(k), id(i) {}
    MsgKind kind;
    int32_t id = 0;
    CPoint point;
    uint32_t flags = 0;
    HRESULT result = S_OK;
};

class CCmdTarget;
using MessageThunk = void (*)(CCmdTarget* self, Message& message);

struct MessageMapEntry {
    MsgKind kind;
    int32_t id;  // Clicked, EditChange, TabChange, Verb: whose message; else 0
    MessageThunk thunk;
};

struct MessageMap {
    const MessageMap* base;  // null for the root
    std::span<const MessageMapEntry> entries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    virtual const MessageMap* GetMessageMap() const { return &messageMap; }
    // Runs the handler bound to message; false when no map binds it.
    bool OnCmdMsg(Message& message);

    static const MessageMap messageMap;
};

namespace message_detail {

template <class F>
struct Member;
template <class C, class R, class... A>
struct Member<R (C::*)(A...)> {
    using Class = C;
};

template <auto Fn>
void Plain(CCmdTarget* self, Message&) {
    using C = typename Member<decltype(Fn)>::Class;
    (static_cast<C*>(self)->*Fn)();
}
template <auto Fn>
void Pointer(CCmdTarget* self, Message& m) {
    using C = typename Member<decltype(Fn)>::Class;
    (static_cast<C*>(self)->*Fn)(m.flags, m.point);
}
template <auto Fn>
void Verb(CCmdTarget* self, Message& m) {
    using C = typename Member<decltype(Fn)>::Class;
    m.result = (static_cast<C*>(self)->*Fn)();
}

}  // namespace message_detail

// void OnPaint()
template <auto Fn>
consteval MessageMapEntry MapPaint() {
    return {MsgKind::Paint, 0, &message_detail::Plain<Fn>};
}
// void OnLButtonDown(uint32_t flags, CPoint point)
template <auto Fn>
consteval MessageMapEntry MapLButtonDown() {
    return {MsgKind::LButtonDown, 0, &message_detail::Pointer<Fn>};
}
// void OnButton(): button id was pressed.
template <auto Fn>
consteval MessageMapEntry MapClicked(int32_t id) {
    return {MsgKind::Clicked, id, &message_detail::Plain<Fn>};
}
// void OnChange(): the text of edit id changed.
template <auto Fn>
consteval MessageMapEntry MapEditChange(int32_t id) {
    return {MsgKind::EditChange, id, &message_detail::Plain<Fn>};
}
// HRESULT OnVerb(): the control verb `verb`.
template <auto Fn>
consteval MessageMapEntry MapVerb(int32_t verb) {
    return {MsgKind::Verb, verb, &message_detail::Verb<Fn>};
}
