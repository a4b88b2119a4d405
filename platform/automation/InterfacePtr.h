// InterfacePtr: one reference to a reference-counted interface, released
// when the holder goes, so that every return path of a host releases what
// it obtained.  Out() and Receive() hand the slot to a call that fills it with a new
// reference (QueryInterface, CreateInstance, GetClassObject, GetTypeInfo).
#pragma once

#include <utility>

template <class T>
class InterfacePtr {
public:
    InterfacePtr() = default;
    // Takes over a reference the caller holds.
    explicit InterfacePtr(T* adopted) : p_(adopted) {}
    InterfacePtr(const InterfacePtr& other) : p_(other.p_) {
        if (p_ != nullptr) p_->AddRef();
    }
    InterfacePtr(InterfacePtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~InterfacePtr() { Reset(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // Releases the reference held (if any) and offers the empty slot, typed
    // (GetTypeInfo) or untyped (QueryInterface and the like).
    T** Receive() {
        Reset();
        return &p_;
    }
    void** Out() { return reinterpret_cast<void**>(Receive()); }
    void Reset() {
        if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
    }

private:
    T* p_ = nullptr;
};
