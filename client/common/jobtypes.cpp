/*
 * Maps a job type number to the manager that runs its queued rows and receives its replies, and to
 * a readable name. One constant table holds both facts, and the other two functions read it
 * through findJobType. The lookups differ in how they report a number the table lacks: a null
 * entry, JobOwner::None or a text carrying the number. Nothing here changes at run time, so the
 * order of calls does not matter.
 */
#include "common/jobtypes.h"


namespace {

// A new job type needs a row here as well as its constant in the header, or its owner comes out as
// JobOwner::None. The grouping by owner is for reading only, since the search compares the type.
// The number does not decide the owner: 3010 belongs to Replay and 3011 to LogOnly, though both
// follow the memo numbers.
constexpr JobTypeInfo kJobTypes[] = {
    {WriteJob_AuthorInfo, JobOwner::Account, "author info"},
    {WriteJob_PollingWx, JobOwner::Account, "WeChat sign-in poll"},
    {WriteJob_PollingBindWx, JobOwner::Account, "WeChat binding poll"},
    {WriteJob_UserNotice, JobOwner::Account, "unread notices"},

    {WriteJob_BookAdd, JobOwner::Book, "book add"},
    {WriteJob_BookInfo, JobOwner::Book, "book information"},
    {WriteJob_BookRecycle, JobOwner::Book, "book recycle"},
    {WriteJob_BookEdit, JobOwner::Book, "book edit"},
    {WriteJob_BookImport, JobOwner::Book, "book import"},
    {WriteJob_ChapterAdd, JobOwner::Book, "chapter add"},
    {WriteJob_ChapterBatchCreate, JobOwner::Book, "chapter batch create"},
    {WriteJob_ChapterRecycle, JobOwner::Book, "chapter recycle"},
    {WriteJob_ChapterDelete, JobOwner::Book, "chapter hard delete"},
    {WriteJob_ChapterList, JobOwner::Book, "chapter list"},
    {WriteJob_ChapterContent, JobOwner::Book, "chapter text"},
    {WriteJob_ChapterGetChapters, JobOwner::Book, "chapters by ids"},
    {WriteJob_ChapterRename, JobOwner::Book, "chapter rename"},
    {WriteJob_ChapterText, JobOwner::Book, "chapter text edit"},
    {WriteJob_ChapterEdit, JobOwner::Book, "chapter edit"},
    {WriteJob_ChapterMove, JobOwner::Book, "chapter move"},
    {WriteJob_ChapterSnapshot, JobOwner::Book, "chapter snapshot"},
    {WriteJob_ChapterHistory, JobOwner::Book, "chapter history"},
    {WriteJob_ChapterMoveList, JobOwner::Book, "chapter move list"},
    {WriteJob_OutlineCreate, JobOwner::Book, "outline create"},
    {WriteJob_OutlineUpdate, JobOwner::Book, "outline update"},
    {WriteJob_OutlineDelete, JobOwner::Book, "outline delete"},
    {WriteJob_OutlineDetail, JobOwner::Book, "outline detail"},
    {WriteJob_OutlineList, JobOwner::Book, "outline list"},
    {WriteJob_OutlineMove, JobOwner::Book, "outline move"},
    {WriteJob_BookDeleteHard, JobOwner::Book, "book hard delete"},
    {WriteJob_BookRestore, JobOwner::Book, "book restore"},
    {WriteJob_VolumeList, JobOwner::Book, "volume list"},
    {WriteJob_VolumeAdd, JobOwner::Book, "volume add"},
    {WriteJob_VolumeRename, JobOwner::Book, "volume rename"},
    {WriteJob_VolumeDelete, JobOwner::Book, "volume delete or restore"},
    {WriteJob_VolumeMove, JobOwner::Book, "volume move"},
    {WriteJob_ChapterInfo, JobOwner::Book, "chapter information"},

    {WriteJob_Categories, JobOwner::System, "categories"},
    {WriteJob_OwnSensitiveWords, JobOwner::System, "own sensitive words upload"},
    {WriteJob_SensitiveWords, JobOwner::System, "sensitive words"},
    {WriteJob_NameLists, JobOwner::System, "name lists"},
    {WriteJob_Statistics, JobOwner::System, "statistics upload"},
    {WriteJob_AuthorStatistics, JobOwner::System, "author statistics"},
    {WriteJob_UpdateCheck, JobOwner::System, "update check"},
    {WriteJob_Levels, JobOwner::System, "levels"},

    {WriteJob_MemoAdd, JobOwner::Memo, "memo add"},
    {WriteJob_MemoDelete, JobOwner::Memo, "memo delete"},
    {WriteJob_MemoColor, JobOwner::Memo, "memo colour"},
    {WriteJob_MemoText, JobOwner::Memo, "memo text"},
    {WriteJob_MemoPlace, JobOwner::Memo, "memo place"},
    {WriteJob_MemoEdit, JobOwner::Memo, "memo edit"},
    {WriteJob_MemoDetail, JobOwner::Memo, "memo detail"},

    {WriteJob_ChangeList, JobOwner::Replay, "change list"},
    {WriteJob_ChangeAck, JobOwner::LogOnly, "change acknowledgement"},

    {WriteJob_ReplayBookChapters, JobOwner::Replay, "replay: book chapters"},
    {WriteJob_ReplayBookChaptersDone, JobOwner::Replay, "replay: book chapters done"},
};

}

// Scans the table from the top and returns the address of the first match, so a second row with
// the same type would never be found. The entry lives as long as the program, and callers must not
// free it.
const JobTypeInfo *findJobType(int type)
{
    for (const JobTypeInfo &info : kJobTypes) {
        if (info.type == type)
            return &info;
    }
    return nullptr;
}

// Turns the null entry of an unknown type into JobOwner::None: 1017 gives Book, 42 gives None.
JobOwner jobOwner(int type)
{
    const JobTypeInfo *info = findJobType(type);
    return info ? info->owner : JobOwner::None;
}

// Gives a text for any number, so a caller needs no null check; 42 becomes "unknown job type 42".
QString jobTypeName(int type)
{
    const JobTypeInfo *info = findJobType(type);
    return info ? QString::fromLatin1(info->name) : QStringLiteral("unknown job type %1").arg(type);
}
