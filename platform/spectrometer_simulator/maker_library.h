#pragma once

// A maker's shared library opened by file name with the system loader, and its entry points looked up
// by name one by one. The entry points are C functions; the layers bind them to function pointers of
// the signatures listed in docs/ARCHITECTURE.md.

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

class maker_library {
public:
    explicit maker_library(const QString& file);
    ~maker_library();
    maker_library(const maker_library&) = delete;
    maker_library& operator=(const maker_library&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const QString& file() const { return file_; }
    // The loader's reason when the file did not load.
    const QString& load_error() const { return load_error_; }

    // The address of the entry point, null when the library lacks it.
    void* entry_point(const char* name) const;
    template <typename function>
    function* entry_point_as(const char* name) const
    {
        return reinterpret_cast<function*>(entry_point(name));
    }
    // Looks the entry point up; a lacking one is remembered in missing().
    bool require(const char* name);
    // Binds pointer to the entry point, remembering a lacking one.
    template <typename function>
    bool bind(function*& pointer, const char* name)
    {
        pointer = entry_point_as<function>(name);
        return require(name);
    }
    const QStringList& missing() const { return missing_; }
    // Shows the message naming the file and the entry points it lacks, when it lacks any; true when it
    // lacks none.
    bool report_missing() const;
    // Why the library cannot be used, as the user is told it: the file, the loader's reason or the
    // entry points it lacks, that no device of the layer (named by its caption, e.g. "AvaSpec") can
    // be used, and where another library is chosen; empty when it is usable.
    QString refusal(const QString& layer_caption) const;
    // Shows the refusal; true when the library is usable.
    bool report_unusable(const QString& layer_caption) const;

private:
    QString file_;
    void* handle_ = nullptr;
    QString load_error_;
    QStringList missing_;
};

// A layer's entry points bound from its one table of names, looked up in table order when the library
// is opened; index is the layer's enumeration of the table.
template <class index, size_t count>
class bound_entry_points {
public:
    bound_entry_points(maker_library& library, const std::array<const char*, count>& names)
    {
        if (!library.loaded())
            return;
        for (size_t i = 0; i < count; ++i)
            if (library.require(names[i]))
                addresses_[i] = library.entry_point(names[i]);
    }
    // Null when the library lacks the entry point.
    template <typename function>
    function* get(index which) const
    {
        return reinterpret_cast<function*>(addresses_[size_t(which)]);
    }

private:
    std::array<void*, count> addresses_{};
};

QString missing_entry_points_message(const QString& file, const QStringList& entry_points);
// Where the user chooses another library for a layer.
QString another_library_hint();

// Whether a layer ("as161", "jeti", ... as instrument_layers() names them) refused the library file
// chosen for it. Its refusal told the user why no instrument is found, so the layer's device windows
// leave out their own messages of finding none. The layers whose windows have such messages set it
// when they choose their source.
bool library_refused(const QString& layer);
void set_library_refused(const QString& layer, bool refused);
