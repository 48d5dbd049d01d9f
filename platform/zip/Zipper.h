#pragma once

#include "base/Errors.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zip {

// Thrown when packed files were deleted and could not all be put back: the archive, in place and
// checked, holds them.
class EFilesLeftInArchive : public base::Exception {
public:
    using base::Exception::Exception;
};

// Packs the files of a folder into an archive. The archive is written under a temporary name beside
// it (its name + ".tmp"), read back and checked (every entry's size and CRC), then renamed into place;
// an archive of the same name is updated: entries of the same name are replaced, others kept. Files
// are deleted, when asked, only once the archive is checked and in place. Every error throws
// base::Exception with a French message and leaves the files and any former archive as they were.
class Zipper {
public:
    explicit Zipper(const QString& archive);
    ~Zipper();
    Zipper(const Zipper&) = delete;
    Zipper& operator=(const Zipper&) = delete;

    // 0 stores the files as they are, 1 to 9 compress them more and more (default 6). Throws
    // base::Exception outside 0 to 9.
    void SetLevel(int level);
    // The folder whose files are packed.
    void SetFolder(const QString& folder);
    // File-name masks ("*" and "?", matched without regard to case; "*.*" matches every name);
    // default: every file.
    void SetMasks(const QStringList& masks);
    // Names or masks of files left out, matched like the masks. The archive and its temporary file
    // are always left out.
    void SetExclusions(const QStringList& exclusions);
    // Off (default): the files directly in the folder, stored under their bare names. On: the
    // sub-folders' files too, stored with their paths relative to the folder.
    void SetRecursive(bool recursive);
    // Deletes the packed files once the archive is in place: either all of them are deleted, or, when
    // one cannot be, those deleted before are put back from the archive and the error is thrown
    // (EFilesLeftInArchive when putting them back fails too).
    void SetDeletePacked(bool deletePacked);
    // Percentage done, 0 to 100 (100 once the archive is in place). May throw to stop.
    void SetProgress(std::function<void(int)> progress);

    enum class Step { Packing, Deleted };
    // Called with a file's name (as stored) when it starts being packed, and after it is deleted. May
    // throw to stop.
    void SetFileEvent(std::function<void(Step, const QString&)> event);

    const QString& Archive() const;

    // Packs the files and returns how many were packed; when no file matches nothing is written and
    // the result is 0.
    int Zip();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace zip
