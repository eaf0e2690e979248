#pragma once

#include "foundation/plot/emf_writer.h"
#include "foundation/plot/metafile_drawing_target.h"

#include <QByteArray>
#include <QSize>

namespace view_tests {

// A metafile of the size in pixels, a red rectangle filling it.
inline QByteArray red_metafile(QSize size)
{
    emf_writer emf(size);
    {
        metafile_drawing_target target(emf);
        target.select_pen({ps_solid, 0, 0, 0x0000FF});
        target.select_brush({false, 0x0000FF});
        target.rectangle(0, 0, size.width(), size.height());
    }
    return emf.metafile();
}

}  // namespace view_tests
