#pragma once

#include "objects/generic_keldo_object.h"

#include <atomic>
#include <cstdint>

// Counts the objects destroyed in this run: an object found alive is alive while the count stays.
extern std::atomic<uint64_t> destroyed_objects;

// A reference to a model object that the holder does not own: a fit parameter's layer or term, a view
// element's object, a study's spectrum. It reads as empty once the object is destroyed, whatever route
// destroyed it, so that the holder never reaches freed memory. get() costs one hash look-up at most.
//
// went() tells a reference whose object is gone from one that was never set, so that the holder can
// say once what happened ("The parameter's layer was deleted") instead of acting on nothing.
//
// The look-up is skipped while no object at all was destroyed since the reference last found its
// object (destroyed_objects): serials are never reused, so the object is still the one set.
template <class T>
class object_ref {
public:
    object_ref() = default;
    object_ref(T* object) { *this = object; }  // NOLINT: takes a pointer the way the raw pointer did
    object_ref(const object_ref& other) : object_(other.object_), serial_(other.serial_), found_at_(other.found_at()) {}

    object_ref& operator=(const object_ref& other)
    {
        object_ = other.object_;
        serial_ = other.serial_;
        found_at_.store(other.found_at(), std::memory_order_relaxed);
        return *this;
    }

    object_ref& operator=(T* object)
    {
        object_ = object;
        serial_ = object ? static_cast<const generic_keldo_object*>(object)->serial() : 0;
        found_at_.store(not_found, std::memory_order_relaxed);
        return *this;
    }

    // The object while it exists; null when none was set or it was destroyed.
    T* get() const { return alive() ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }  // NOLINT: reads as the pointer it replaces

    // True when an object was set and has been destroyed since.
    bool went() const { return serial_ != 0 && !alive(); }
    void reset() { *this = nullptr; }

private:
    static constexpr uint64_t not_found = UINT64_MAX;

    uint64_t found_at() const { return found_at_.load(std::memory_order_relaxed); }

    bool alive() const
    {
        if (serial_ == 0)
            return false;
        const uint64_t destroyed = destroyed_objects.load(std::memory_order_relaxed);
        if (found_at() == destroyed)
            return true;
        if (!live_object(serial_))
            return false;
        found_at_.store(destroyed, std::memory_order_relaxed);
        return true;
    }

    T* object_ = nullptr;
    uint64_t serial_ = 0;
    // The count of destroyed objects when the object was last found alive; not_found before.
    mutable std::atomic<uint64_t> found_at_{not_found};
};
