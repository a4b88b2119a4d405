// Message maps: finding a message's handler along a class's maps.
#include "platform/windowing/CCmdTarget.h"

// Dispatches a message by walking from the object's own map along the base links to this root map,
// whose null base ends the walk.
const MessageMap CCmdTarget::messageMap{nullptr, {}};

bool CCmdTarget::OnCmdMsg(Message& message) {
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.kind != message.kind) continue;
            // Paint and LButtonDown match on kind alone; their id is ignored.
            if (entry.id != message.id && message.kind != MsgKind::Paint &&
                message.kind != MsgKind::LButtonDown)
                continue;
            entry.thunk(this, message);
            return true;
        }
    }
    return false;
}
