#pragma once

#include "coating_line/base_object.h"

#include <QStringList>

#include <optional>

// The factory: its width and height are the extent of the whole coating-line picture in factory
// units; its info lines are shown on the message board at start-up.
class factory : public base_object {
public:
    // Name "Factory"; the picture "database/factory/Factory.emf" and the lines of
    // "database/factory/info.txt" when they exist.
    factory();

    // Text lines of "database/factory/info.txt"; none without that file.
    std::optional<QStringList> info;

    // Picture, info lines, then the settings file "database/factory/<file_name>" (Height, Width and
    // the colour components); a missing file gives "Factory: File <path> not found!".
    void initialize(const QString& file_name) override;
    // The picture, then the settings to info_file.
    void save_settings(const QString& info_text) override;

private:
    void read_info();
};
