#ifndef DIFF_MATCH_PATCH_H
#define DIFF_MATCH_PATCH_H

#include <QList>
#include <QString>

// What a piece of a diff does to the first text to make the second.
enum Operation { DELETE, INSERT, EQUAL };

// One piece of a diff: text kept, or taken from or added to the first text.
struct Diff
{
    Operation operation = EQUAL;
    QString text;

    Diff() = default;
    Diff(Operation op, const QString &pieceText)
        : operation(op)
        , text(pieceText)
    {
    }
    bool operator==(const Diff &other) const { return operation == other.operation && text == other.text; }
};

// The character diff of two chapter texts. Pieces never split a character
// of two UTF-16 units, no piece is empty and neighbours never share an
// operation: the EQUAL and DELETE pieces in order give the first text back,
// the EQUAL and INSERT pieces the second.
//
// The result is minimal for texts whose changed runs can be refined in
// time. With checklines the texts are compared line by line first and only
// the changed runs character by character; a run too large to refine within
// Diff_Timeout stays whole, one DELETE and one INSERT, so the answer comes
// in bounded time and is always a correct diff.
class diff_match_patch
{
public:
    // Seconds the character refinement may take; 0 or less: no bound.
    float Diff_Timeout = 1.0f;

    QList<Diff> diff_main(const QString &text1, const QString &text2, bool checklines = true) const;
};

#endif
