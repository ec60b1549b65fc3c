#ifndef T_CHAPTERROW_H
#define T_CHAPTERROW_H

#include "common/bookrecords.h"

// One chapter as the directory shows it: a copy of the record taken when the
// row was made, and the view state of the page.
struct T_ChapterRow
{
    T_ChapterRow() = default;
    T_ChapterRow(const T_Chapter &record, int volume)
        : chapter(record)
        , localVolumeId(volume)
    {
    }

    T_Chapter chapter;
    // The volume whose model holds the row; it changes when the row moves to
    // another volume, before the record follows.
    int localVolumeId = -1;
    int moveLine = -1;  // -1 none, 0 above the row, 1 below it
    bool selected = false;
    bool editing = false;
};

#endif
