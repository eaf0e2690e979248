/*
 * Reads a folder's names into a list, makes an element for each name of the first extension type
 * and looks up its companions in that same list, not on disk. The extension types have to be set
 * before ReadFiles, since an element gets its number of entries when it is read. Repeated reads
 * add elements, while lookups by file name use the list of names alone.
 */
#include "foundation/numerics/filelist.h"

#include "foundation/basics_extension.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QFileInfo>

namespace {
namespace filelist_unit {

const QString missing_file = QStringLiteral("---");

// The complete name of a file in the folder. A folder without a closing separator gets one in its
// own style, so that names keep the form of the folder they come from.
QString complete_name(QChar drive, const QString& folder, const QString& name)
{
    // An empty folder skips the separator step and is passed on empty.
    return convert_to_complete_filename(drive, folder.isEmpty() ? folder : check_path_for_backslash(folder), name);
}

}  // namespace filelist_unit
}  // namespace

void TFileList::Set_extension(const QString& extension, int index)
{
    if (index < 0)
        return;
    // Skipped indexes get empty types: setting index 2 on a fresh list leaves 0 and 1 empty.
    while (extensions_.size() <= index)
        extensions_.append(QString());
    extensions_[index] = extension;
}

void TFileList::Clear_Extensions()
{
    // One entry has to remain, because ReadFiles takes the first type without checking for an
    // empty list.
    extensions_ = QStringList{QString()};
}

bool TFileList::ReadFiles(const QString& complete_path)
{
    return ReadFiles(extract_drive(complete_path), extract_directory(complete_path));
}

bool TFileList::ReadFiles(QChar drive, const QString& folder)
{
    const QString folder_path = convert_to_complete_filename(drive, folder, QString());
    // Leaving here keeps the elements and names of earlier reads as they were.
    if (!QFileInfo(local_path(folder_path)).isDir())
        return false;
    get_filenames(folder_path, QStringLiteral("*.*"), listed_);

    const QString selecting_extension = u'.' + extensions_.first();
    for (const QString& name : std::as_const(listed_)) {
        if (get_extension(name) != selecting_extension)
            continue;
        TFileListElement element;
        // Every entry starts as missing, so an override of Set_FileListElement that skips an entry
        // still leaves it valid.
        element.filename.assign(size_t(extensions_.size()), filelist_unit::missing_file);
        element.exist.assign(size_t(extensions_.size()), false);
        element.filename[0] = filelist_unit::complete_name(drive, folder, name);
        element.exist[0] = true;
        // This call is virtual: a derived class can choose the companions in its own way. Entry 0
        // is already filled by then.
        Set_FileListElement(element, drive, remove_extension(name), folder);
        elements_.push_back(std::move(element));
    }
    return true;
}

void TFileList::Set_FileListElement(TFileListElement& element, QChar drive, const QString& base_name,
                                    const QString& folder)
{
    // Starts at 1 to keep the selecting file, and stops at the shorter of the two lists, so an
    // element with fewer entries than there are types is not overrun.
    for (qsizetype i = 1; i < extensions_.size() && size_t(i) < element.filename.size(); ++i) {
        // With type 1 = "ref" and base name "a", this looks for "a.ref"; a folder holding "A.REF"
        // gives that spelling, which the stored name then keeps.
        const QString found = listed_name(base_name + u'.' + extensions_[i]);
        element.exist[size_t(i)] = !found.isEmpty();
        element.filename[size_t(i)] =
            found.isEmpty() ? filelist_unit::missing_file : filelist_unit::complete_name(drive, folder, found);
    }
}

void TFileList::Clear()
{
    elements_.clear();
}

int TFileList::Count() const
{
    return int(elements_.size());
}

int TFileList::IndexOf(const QString& name) const
{
    // After reads of several folders the same base name can occur more than once; the element read
    // first wins. Entry 0 exists in each element because the types never become empty.
    for (size_t i = 0; i < elements_.size(); ++i)
        if (remove_extension(extract_filename(elements_[i].filename[0])).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool TFileList::Included(const QString& file_name) const
{
    return !listed_name(file_name).isEmpty();
}

QString TFileList::listed_name(const QString& file_name) const
{
    // The exact spelling goes first because a folder on a case-sensitive file system can hold both
    // "a.ref" and "A.REF"; without it the earlier of the two would be returned for either.
    if (listed_.contains(file_name))
        return file_name;
    for (const QString& name : listed_)
        if (name.compare(file_name, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}

bool TFileList::Item(int index, int type_index, QString& file_name) const
{
    // The type is tested before the index, so when both are wrong only the type is reported.
    if (type_index < 0 || type_index >= extensions_.size()) {
        show_message(integer_to_string(type_index, 0) + QStringLiteral(" is no legal typ index! [FileList]"));
        return false;
    }
    if (index < 0 || size_t(index) >= elements_.size()) {
        show_message(integer_to_string(index, 0) + QStringLiteral(" out of bounds! [FileList]"));
        return false;
    }
    const TFileListElement& element = elements_[size_t(index)];
    // Elements read before further extension types were set have no entry for them.
    if (size_t(type_index) >= element.filename.size()) {
        // Unlike the two range errors above, this case shows no message and does overwrite the
        // name.
        file_name = filelist_unit::missing_file;
        return false;
    }
    file_name = element.filename[size_t(type_index)];
    return element.exist[size_t(type_index)];
}

bool TFileList::Item(int index, const QString& extension, QString& file_name) const
{
    const int type_index = index_of_typ(extension);
    // Caught here so that the message names the extension text and not the index -1.
    if (type_index < 0) {
        show_message(extension + QStringLiteral(" not defined! [FileList]"));
        return false;
    }
    return Item(index, type_index, file_name);
}

int TFileList::index_of_typ(const QString& extension) const
{
    // With equal types the highest index wins: for the types "", "", "ref" an empty text gives 1.
    // The text is matched as stored, without the "." that typ_of_index puts in front.
    return int(extensions_.lastIndexOf(extension));
}

QString TFileList::typ_of_index(int index) const
{
    if (index < 0 || index >= extensions_.size())
        return QString();
    return u'.' + extensions_[index];
}
