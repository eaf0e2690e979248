#pragma once

// An object's window is built when it is first needed, not when the object is made or read: a
// configuration holds hundreds of objects and few of them are ever shown. Each part of the window
// (a menu, an item, a button, the grid) is reached through a window_part, whose every use builds the
// whole window first; what the object is and stores lives in the object itself, never in a part.

#include <functional>
#include <vector>

// What builds an object's window on demand.
class window_builder {
public:
    // Builds the window unless it is built or being built.
    virtual void ensure_window_built() = 0;

protected:
    ~window_builder() = default;
};

// The builders of an object's window, one for each class of the object that adds to the window, run
// in the order they were added: the order in which the classes' constructors once built their parts.
class window_build_steps {
public:
    // A step added when the window is built already runs at once.
    void add(std::function<void()> step);
    // Runs the steps once; a part asked for while they run is returned as far as it is built.
    void run();
    bool done() const { return started_; }

private:
    std::vector<std::function<void()>> steps_;
    bool started_ = false;
};

// A part of an object's window. Reading it in any way builds the window; the window's builder sets it.
template <class T>
class window_part {
public:
    explicit window_part(window_builder& window) : window_(window) {}
    window_part(const window_part&) = delete;
    window_part& operator=(const window_part&) = delete;

    window_part& operator=(T* part)
    {
        part_ = part;
        return *this;
    }

    T* get() const
    {
        window_.ensure_window_built();
        return part_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

private:
    window_builder& window_;
    T* part_ = nullptr;
};
