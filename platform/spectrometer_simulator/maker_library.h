#pragma once

// A maker's shared library opened by file name with the system loader, and its entry points looked up
// by name one by one. The entry points are C functions; the layers bind them to function pointers of
// the signatures listed in docs/ARCHITECTURE.md.

#include <QString>
#include <QStringList>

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
    // Shows why the library cannot be used: the loader's reason, or the entry points it lacks (the
    // layer named by its caption, e.g. "AvaSpec"); true when it is usable.
    bool report_unusable(const QString& layer_caption) const;

private:
    QString file_;
    void* handle_ = nullptr;
    QString load_error_;
    QStringList missing_;
};

QString missing_entry_points_message(const QString& file, const QStringList& entry_points);
