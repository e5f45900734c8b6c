// Owning handles for GLib-allocated objects, so that every exit path of the shell releases what it
// took, including the ones taken inside C callbacks.
#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

namespace kobrel::shell {

/// Holds one strong reference to a GObject; copying takes another reference.
template <typename T>
class GObjectPtr {
  public:
    GObjectPtr() = default;
    /// Takes over a reference the caller already owns (transfer full).
    static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
    /// Adds a reference of its own (transfer none).
    static GObjectPtr retain(T* object) {
        if (object != nullptr) g_object_ref(object);
        return GObjectPtr(object);
    }

    GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
        if (object_ != nullptr) g_object_ref(object_);
    }
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectPtr() { reset(); }

    void reset() {
        if (object_ != nullptr) g_object_unref(std::exchange(object_, nullptr));
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    explicit GObjectPtr(T* object) : object_(object) {}
    T* object_ = nullptr;
};

struct GFreeDeleter {
    void operator()(void* memory) const { g_free(memory); }
};
/// A string that GLib allocated and the caller must g_free.
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

}  // namespace kobrel::shell
