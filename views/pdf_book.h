#pragma once

// A PDF document built in memory page by page at 2500 dots per inch, each page of a size of its
// own in pixels. The writer keeps a page size only in whole points, up to half a point off the size
// asked for; each page's drawing, made for the pixels asked for, is scaled onto the page the writer
// really has, so that it meets the page's edges exactly.

#include "foundation/plot/painter_drawing_target.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <QSize>

#include <memory>

class pdf_book {
public:
    static constexpr int resolution = 2500;

    pdf_book();
    ~pdf_book();
    pdf_book(const pdf_book&) = delete;
    pdf_book& operator=(const pdf_book&) = delete;

    // A new page of the size, the pixel factors of the view elements set from it; false when the
    // writer refuses it.
    bool add_page(QSize pixels);
    drawing_target& canvas() { return *canvas_; }
    // The document closed; empty when it has no page.
    QByteArray finish();

private:
    QByteArray document_;
    QBuffer out_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<painter_drawing_target> canvas_;
};
