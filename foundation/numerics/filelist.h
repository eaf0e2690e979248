#pragma once

// The files of one folder that belong together by name: for every file with the first extension
// type the list holds that file and, for each further extension type, the file of the same base
// name with that extension when the folder has one. Extension types are texts without the
// leading "." (index 0 selects the files).

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// One file of the first extension type with its companions, one entry per extension type: the
// complete file name and true, or "---" and false when the folder has no such file.
struct TFileListElement {
    std::vector<QString> filename;
    std::vector<bool> exist;
};

class TFileList {
public:
    TFileList() = default;
    virtual ~TFileList() = default;
    TFileList(const TFileList&) = delete;
    TFileList& operator=(const TFileList&) = delete;

    // Stores the extension type at the index; the types grow to index + 1 entries when needed.
    // Negative indexes are ignored.
    void Set_extension(const QString& extension, int index);
    // Leaves one empty extension type.
    void Clear_Extensions();

    // Splits the path into drive and folder and reads that folder.
    bool ReadFiles(const QString& complete_path);
    // Appends an element for every file of the folder whose extension is "." + extension type 0,
    // compared with regard to case, in the order of the names; the list is not cleared first.
    // False when the folder cannot be read.
    bool ReadFiles(QChar drive, const QString& folder);

    void Clear();
    int Count() const;
    // The lowest index of an element whose first file name, without folder and extension, equals
    // the name without regard to case; -1 when there is none.
    int IndexOf(const QString& name) const;
    // True when the folder last read holds a file of that name, compared without regard to case.
    bool Included(const QString& file_name) const;
    // The file name of the element for the extension type, and whether the file exists. An index
    // or type out of range is reported and answers false with the name unchanged.
    bool Item(int index, int type_index, QString& file_name) const;
    bool Item(int index, const QString& extension, QString& file_name) const;
    // The last extension type equal to the text (with regard to case); -1 when none is.
    int index_of_typ(const QString& extension) const;
    // "." followed by the extension type; empty for an index out of range.
    QString typ_of_index(int index) const;

    // Fills the entries from 1 on: the file base + "." + extension type i of the folder (found
    // without regard to case, under the name the folder gives it), or "---" and false.
    virtual void Set_FileListElement(TFileListElement& element, QChar drive, const QString& base_name,
                                     const QString& folder);

private:
    // The name under which the folder last read holds the file, compared without regard to case
    // (an exact match first); empty when it holds none.
    QString listed_name(const QString& file_name) const;

    std::vector<TFileListElement> elements_;
    QStringList extensions_{QString()};
    // The file names of the folder last read.
    QStringList listed_;
};
