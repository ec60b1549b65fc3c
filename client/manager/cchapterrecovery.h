#ifndef CCHAPTERRECOVERY_H
#define CCHAPTERRECOVERY_H

#include <QCoreApplication>
#include <QString>

struct T_Chapter;

// Chapter texts the database refused. Every save point writes them again;
// when the program or the author's session ends with some still unwritten,
// or a chapter holding typed text is deleted for good, the text goes to a
// file of its own in the per-user data folder ("recovery"), named
// "<author>_<book>_<chapter>.txt", which the author can open as it is. The
// next sign-in of that author puts each text back into its chapter.
class CChapterRecovery
{
    Q_DECLARE_TR_FUNCTIONS(CChapterRecovery)
public:
    // Writes every chapter of the signed-in author whose text is still
    // unwritten; true when none is left.
    static bool writeUnsaved();
    // Writes the texts still unwritten to their files; the folder they are
    // in, empty when there was nothing to keep.
    static QString keepUnsaved();
    // Keeps one text of a chapter that is about to go; the file's path,
    // empty when it could not be written.
    static QString keepText(const T_Chapter &chapter, const QString &text);
    // The chapter's text was written: a kept copy must not come back over it.
    static void forget(const T_Chapter &chapter);
    // Puts the signed-in author's kept texts back into their chapters and
    // tells the author; a text whose chapter is gone stays in its file.
    static void restore();
    static QString folder();
    static QString filePath(int uid, const T_Chapter &chapter);
};

#endif
