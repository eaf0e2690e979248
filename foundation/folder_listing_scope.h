#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// While one lives, path_with_existing_case lists each folder at most once on this thread: for a run
// of look-ups of files that may be missing, such as reading a product's settings, where a listing
// per missing file cost more than the reading. An entry that appears meanwhile in its exact
// spelling is still found; one that appears in other letter case is not seen before the scope ends.
// Scopes nest; the innermost serves.
class folder_listing_scope {
public:
    folder_listing_scope();
    ~folder_listing_scope();
    folder_listing_scope(const folder_listing_scope&) = delete;
    folder_listing_scope& operator=(const folder_listing_scope&) = delete;

    // The innermost scope of this thread; null outside every scope.
    static folder_listing_scope* current();
    // The names in the folder, listed at the first request.
    const QStringList& entries(const QString& folder);

private:
    folder_listing_scope* const outer_;
    QHash<QString, QStringList> listings_;
};
