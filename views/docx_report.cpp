/*
 * Copies a Word template part by part into a new zip file, with JPEG pictures added to the
 * document. A picture needs three things that must agree: the image part under word/media, a
 * relationship that points to it, and a drawing in the body that names the relationship's id. The
 * three XML parts are changed in memory and put in place of the template's own, while the other
 * parts are copied. The finished zip is built in a temporary folder, and the destination is
 * touched only at the end; failures travel as docx_error and become the caller's error text.
 */
#include "views/docx_report.h"

#include "objects/formats/safe_file_replacement.h"
#include "views/zip_archive.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <stdexcept>

namespace {
namespace docx_report_unit {

const char* const document_part = "word/document.xml";
const char* const relations_part = "word/_rels/document.xml.rels";
const char* const content_types_part = "[Content_Types].xml";
const char* const image_relation = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// English Metric Units: 914400 per inch, 9525 per pixel at 96 dpi.
constexpr long long emu_per_pixel = 9525;
// 6 inches are 5486400 units, the width of 576 pixels at 9525 units each.
constexpr long long widest_picture = 6 * 914400LL;

// The exception type that write_docx_with_pictures turns into its error text; others pass through
// to the caller.
class docx_error : public std::runtime_error {
public:
    explicit docx_error(const QString& text) : std::runtime_error(text.toStdString()) {}
};

// Handed to zip_archive as its failure callback. It throws docx_error, so what is reported through
// it ends in the same catch as the other failures.
[[noreturn]] void fail_template(const QString& path, const QString& reason)
{
    throw docx_error(QStringLiteral("The Word template %1 could not be read: %2").arg(path, reason));
}

pugi::xml_document parse(const QByteArray& bytes, const QString& part)
{
    pugi::xml_document document;
    if (!document.load_buffer(bytes.constData(), size_t(bytes.size())))
        throw docx_error(QStringLiteral("The Word template's part %1 is no valid XML.").arg(part));
    return document;
}

QByteArray text_of(const pugi::xml_document& document)
{
    struct writer final : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), qsizetype(size)); }
    } out;
    // Raw format adds no indentation or line breaks between the elements.
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.bytes;
}

// A relationship id the relations part does not use yet.
QString free_relation_id(const pugi::xml_node& relations, int& next)
{
    // The counter is the caller's, so the search goes on after the last id given out instead of
    // starting again at 1. Ids left in a template by an earlier run are skipped.
    while (true) {
        const QString id = QStringLiteral("rIdPicture%1").arg(++next);
        if (!relations.find_child_by_attribute("Id", id.toUtf8().constData()))
            return id;
    }
}

// Builds a paragraph with one inline drawing in front of the given child of the body. The prefixes
// wp and r must be declared on the document's root, which declare() sees to; a and pic are
// declared here on the elements that use them. The sizes cx and cy are in English Metric Units.
void append_picture(pugi::xml_node body, const pugi::xml_node& before, const QString& relation, int number,
                    long long cx, long long cy)
{
    const QByteArray name = QStringLiteral("Picture %1").arg(number).toUtf8();
    pugi::xml_node run = body.insert_child_before("w:p", before).append_child("w:r");
    pugi::xml_node inline_node = run.append_child("w:drawing").append_child("wp:inline");
    for (const char* distance : {"distT", "distB", "distL", "distR"})
        inline_node.append_attribute(distance) = "0";
    pugi::xml_node extent = inline_node.append_child("wp:extent");
    extent.append_attribute("cx") = cx;
    extent.append_attribute("cy") = cy;
    pugi::xml_node properties = inline_node.append_child("wp:docPr");
    properties.append_attribute("id") = number;
    properties.append_attribute("name") = name.constData();
    pugi::xml_node graphic = inline_node.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    pugi::xml_node picture = data.append_child("pic:pic");
    picture.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    pugi::xml_node names = picture.append_child("pic:nvPicPr");
    pugi::xml_node c_properties = names.append_child("pic:cNvPr");
    c_properties.append_attribute("id") = 0;
    c_properties.append_attribute("name") = name.constData();
    names.append_child("pic:cNvPicPr");
    pugi::xml_node fill = picture.append_child("pic:blipFill");
    // The link to the image: this id must be the one of the relationship whose target is the
    // picture's part.
    fill.append_child("a:blip").append_attribute("r:embed") = relation.toUtf8().constData();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node shape = picture.append_child("pic:spPr");
    pugi::xml_node transform = shape.append_child("a:xfrm");
    pugi::xml_node offset = transform.append_child("a:off");
    offset.append_attribute("x") = 0;
    offset.append_attribute("y") = 0;
    pugi::xml_node size = transform.append_child("a:ext");
    // The same size as in wp:extent above, so the picture fills the room reserved for it without
    // distortion.
    size.append_attribute("cx") = cx;
    size.append_attribute("cy") = cy;
    pugi::xml_node geometry = shape.append_child("a:prstGeom");
    geometry.append_attribute("prst") = "rect";
    geometry.append_child("a:avLst");
}

void declare(pugi::xml_node root, const char* attribute, const char* uri)
{
    // A declaration the template already has is kept, as XML allows an attribute only once per
    // element.
    if (!root.attribute(attribute))
        root.append_attribute(attribute) = uri;
}

}  // namespace docx_report_unit
}  // namespace

using namespace docx_report_unit;

bool write_zip_file(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts)
{
    int error = 0;
    // Truncation drops the content of an existing file, so the new archive holds nothing but the
    // given parts.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, bytes] : parts) {
        // The last argument 0 leaves the bytes with the caller: libzip neither copies nor frees
        // them. The loop binds by reference, so the pointers lead into the caller's parts and not
        // into copies that end with the loop pass.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The archive takes over the source only when adding succeeds; until then it must be
            // freed here.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // The buffers are read while the archive is closed, so they live until then.
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be released.
        zip_discard(archive);
        return false;
    }
    return true;
}

bool write_docx_with_pictures(const QString& template_file, const QString& destination,
                              const std::vector<QByteArray>& pictures, QString& error)
{
    try {
        const zip_archive archive(template_file, fail_template);
        pugi::xml_document document = parse(archive.entry(QString::fromLatin1(document_part)), document_part);
        pugi::xml_document relations = parse(archive.entry(QString::fromLatin1(relations_part)), relations_part);
        pugi::xml_document types = parse(archive.entry(QString::fromLatin1(content_types_part)), content_types_part);
        pugi::xml_node root = document.child("w:document");
        pugi::xml_node body = root.child("w:body");
        pugi::xml_node relations_root = relations.child("Relationships");
        pugi::xml_node types_root = types.child("Types");
        // A missing root needs no test of its own, since the child of an empty pugixml node is
        // empty too.
        if (!body || !relations_root || !types_root)
            throw docx_error(QStringLiteral("The Word template %1 holds no document body.").arg(template_file));
        declare(root, "xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
        declare(root, "xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
        // An extension may have only one default content type, so an entry in the template is left
        // as it is.
        if (!types_root.find_child_by_attribute("Default", "Extension", "jpeg")) {
            pugi::xml_node jpeg = types_root.prepend_child("Default");
            jpeg.append_attribute("Extension") = "jpeg";
            jpeg.append_attribute("ContentType") = "image/jpeg";
        }

        // The section properties close the body; the pictures go before them.
        const pugi::xml_node section = body.last_child().name() == std::string("w:sectPr") ? body.last_child()
                                                                                            : pugi::xml_node();
        std::vector<std::pair<QString, QByteArray>> media;
        int next_relation = 0;
        for (size_t i = 0; i < pictures.size(); ++i) {
            QImage image;
            // The format is fixed because the part gets the ending jpeg and with it the content
            // type image/jpeg; a PNG picture is refused here.
            if (!image.loadFromData(pictures[i], "JPG") || image.isNull())
                throw docx_error(QStringLiteral("Picture %1 of the report is no JPEG picture.").arg(i + 1));
            long long cx = image.width() * emu_per_pixel;
            long long cy = image.height() * emu_per_pixel;
            if (cx > widest_picture) {
                // The height must be scaled while cx still holds the old width. A picture of 1152
                // by 864 pixels starts as 10972800 by 8229600 units and becomes 5486400 by
                // 4114800.
                cy = cy * widest_picture / cx;
                cx = widest_picture;
            }
            // The relationship's target is relative to the folder word, whereas the zip entry
            // below needs the full name with word/ in front.
            const QString part = QStringLiteral("media/batch_picture_%1.jpeg").arg(i + 1);
            const QString id = free_relation_id(relations_root, next_relation);
            // Appended before the next id is sought, so that search sees this one as taken.
            pugi::xml_node relation = relations_root.append_child("Relationship");
            relation.append_attribute("Id") = id.toUtf8().constData();
            relation.append_attribute("Type") = image_relation;
            relation.append_attribute("Target") = part.toUtf8().constData();
            // Placing each picture directly before the same node keeps them in the order given.
            append_picture(body, section, id, int(i + 1), cx, cy);
            media.emplace_back(QStringLiteral("word/") + part, pictures[i]);
        }

        std::vector<std::pair<QString, QByteArray>> parts;
        // Keeps the template's order of parts. A template part with the name of a new picture is
        // left out, as when the template was itself made by this function; otherwise the zip would
        // hold that name twice.
        for (const QString& name : archive.names()) {
            if (name == QLatin1String(document_part))
                parts.emplace_back(name, text_of(document));
            else if (name == QLatin1String(relations_part))
                parts.emplace_back(name, text_of(relations));
            else if (name == QLatin1String(content_types_part))
                parts.emplace_back(name, text_of(types));
            else if (std::none_of(media.begin(), media.end(), [&](const auto& m) { return m.first == name; }))
                parts.emplace_back(name, archive.entry(name));
        }
        parts.insert(parts.end(), media.begin(), media.end());

        // Declared before the file so that it is destroyed after it: the file is closed by the
        // time the folder is removed, which Windows requires.
        QTemporaryDir folder;
        const QString written = folder.filePath(QStringLiteral("report.docx"));
        QFile file(written);
        if (!folder.isValid() || !write_zip_file(written, parts) || !file.open(QIODevice::ReadOnly))
            throw docx_error(QStringLiteral("The Word report could not be put together."));
        // The zip is read back as a whole and handed over in one piece, so a failure while
        // building it cannot leave half a document at the destination.
        if (!replace_file_safely(destination, file.readAll(), failure_display::board_line_only))
            throw docx_error(QStringLiteral("The Word report could not be written to %1.").arg(destination));
        return true;
    } catch (const docx_error& failure) {
        error = QString::fromUtf8(failure.what());
        return false;
    }
}
