// CWnd: the base of everything with a window: dialogs now, and the pages
// and child controls that the property pages add to this layer.
#pragma once

class CWnd {
public:
    explicit CWnd(CWnd* parent = nullptr) : parent_(parent) {}
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    CWnd* GetParent() const { return parent_; }

protected:
    CWnd* parent_;
};
