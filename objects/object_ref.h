#pragma once

#include "objects/generic_keldo_object.h"

#include <cstdint>

// A reference to a model object that the holder does not own: a fit parameter's layer or term, a view
// element's object, a study's spectrum. It reads as empty once the object is destroyed, whatever route
// destroyed it, so that the holder never reaches freed memory. get() costs one hash look-up.
//
// went() tells a reference whose object is gone from one that was never set, so that the holder can
// say once what happened ("The parameter's layer was deleted") instead of acting on nothing.
template <class T>
class object_ref {
public:
    object_ref() = default;
    object_ref(T* object) { *this = object; }  // NOLINT: takes a pointer the way the raw pointer did

    object_ref& operator=(T* object)
    {
        object_ = object;
        serial_ = object ? static_cast<const generic_keldo_object*>(object)->serial() : 0;
        return *this;
    }

    // The object while it exists; null when none was set or it was destroyed.
    T* get() const { return serial_ != 0 && live_object(serial_) ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT: reads as the pointer it replaces

    // True when an object was set and has been destroyed since.
    bool went() const { return serial_ != 0 && !live_object(serial_); }
    void reset() { *this = nullptr; }

private:
    T* object_ = nullptr;
    uint64_t serial_ = 0;
};
