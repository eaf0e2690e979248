#pragma once

// A load or an import into an object or a list that holds something already replaces it whole, by
// one routine: the input is read completely into a scratch object of the same kind that is no part
// of the model; only when it was read are the holders of what goes asked, through the one removal
// path (generic_list::items_may_go, may_be_replaced); only when they agree does the content come
// in. A failed read or a refusal changes nothing, and the reader or the holder that refused has
// told the user why, once.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class generic_keldo_object;

template <class Scratch>
struct whole_replacement {
    // Reads the whole input into the scratch; false, having said why, when it could not.
    std::function<bool(Scratch& scratch)> read;
    // Asks the holders of what the replacement frees; false, having said why, when one refuses.
    std::function<bool()> holders_agree;
    // Brings what the scratch read into the object; false when it could not, the object then as
    // it was.
    std::function<bool(Scratch& scratch)> take;

    bool run(Scratch& scratch) const { return read(scratch) && holders_agree() && take(scratch); }
};

// The kind the user is told an engine configuration file holds.
inline const QString configuration_kind = QStringLiteral("KELDO configuration");

// Why the object file cannot hold the object's kind, found from its head before any reader runs:
// empty, no generation at its head (a text or a table), a head naming no kind, or a stream
// head of another kind (kind_at_stream_head). A configuration and a plain object (a layer stack)
// store one type name at their heads and are told apart by the type name behind their base
// sections. Empty when the file may hold the kind (a younger generation and a file cut short are
// told by the reader).
QString object_file_kind_refusal(const generic_keldo_object& object, const QString& source);
// The same for a file that is to hold the kind named own_kind (configuration_kind for the engine
// main window, whose base section stores the common type name).
QString object_file_kind_refusal(const generic_keldo_object& object, const QString& source, const QString& own_kind);
// The kind an object file names at its head: the stored type name behind the generation, the
// common one told apart as above. None when the file is too short or has no generation at its head.
std::optional<QString> kind_named_by_object_file(const QString& source);

// An object of the object's kind that belongs to no model, made by the kind table of the list the
// object is an item of; null when the object is no item of such a list.
std::unique_ptr<generic_keldo_object> scratch_of_kind(const generic_keldo_object& object);

// Opens the file into the object through whole_replacement: the file must hold the object's kind;
// it is read into a scratch of the kind (when one can be made) by the kind's own reader
// (load_configuration), the holders are asked (may_be_replaced with the action), and only then
// is the object read from it. True when the object holds the file's content; otherwise the object,
// its name and the file it names are as they were. An error raised on the way is told, not passed on.
bool replace_object_from_file(generic_keldo_object& object, const QString& source, const QString& action);
