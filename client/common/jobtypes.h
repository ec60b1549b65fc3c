#ifndef JOBTYPES_H
#define JOBTYPES_H

#include <QString>

// The job types (JobType): the integer in a job row's "jobType" and in the
// job header of every request. The owner runs the queued rows of a type and
// receives the replies of its requests. Plain integers, because they travel
// in the records' int fields and into the SQL templates.
using JobType = int;

constexpr JobType WriteJob_AuthorInfo = 2;  // profile update (row) and the author-information request
constexpr JobType WriteJob_PollingWx = 4;
constexpr JobType WriteJob_PollingBindWx = 5;
constexpr JobType WriteJob_UserNotice = 6;

constexpr JobType WriteJob_BookAdd = 1002;
constexpr JobType WriteJob_BookInfo = 1004;
constexpr JobType WriteJob_BookRecycle = 1005;
constexpr JobType WriteJob_BookEdit = 1006;
constexpr JobType WriteJob_BookImport = 1007;  // local only
constexpr JobType WriteJob_ChapterAdd = 1008;
constexpr JobType WriteJob_ChapterBatchCreate = 1009;
constexpr JobType WriteJob_ChapterRecycle = 1010;
constexpr JobType WriteJob_ChapterDelete = 1011;
constexpr JobType WriteJob_ChapterList = 1012;
constexpr JobType WriteJob_ChapterContent = 1013;
constexpr JobType WriteJob_ChapterGetChapters = 1014;
constexpr JobType WriteJob_ChapterRename = 1015;  // stored as WriteJob_ChapterEdit
constexpr JobType WriteJob_ChapterText = 1016;    // stored as WriteJob_ChapterEdit
constexpr JobType WriteJob_ChapterEdit = 1017;    // the merged pending chapter edit
constexpr JobType WriteJob_ChapterMove = 1018;
constexpr JobType WriteJob_ChapterSnapshot = 1019;
constexpr JobType WriteJob_ChapterHistory = 1020;
constexpr JobType WriteJob_ChapterMoveList = 1021;
constexpr JobType WriteJob_OutlineCreate = 1022;
constexpr JobType WriteJob_OutlineUpdate = 1023;
constexpr JobType WriteJob_OutlineDelete = 1024;
constexpr JobType WriteJob_OutlineDetail = 1025;
constexpr JobType WriteJob_OutlineList = 1026;
constexpr JobType WriteJob_OutlineMove = 1027;
constexpr JobType WriteJob_BookDeleteHard = 1028;
constexpr JobType WriteJob_BookRestore = 1029;
constexpr JobType WriteJob_VolumeList = 1030;
constexpr JobType WriteJob_VolumeAdd = 1031;
constexpr JobType WriteJob_VolumeRename = 1032;
constexpr JobType WriteJob_VolumeDelete = 1033;  // delete or restore
constexpr JobType WriteJob_VolumeMove = 1034;
constexpr JobType WriteJob_ChapterInfo = 1035;

constexpr JobType WriteJob_Categories = 2002;
constexpr JobType WriteJob_OwnSensitiveWords = 2003;  // upload of the author's own list
constexpr JobType WriteJob_SensitiveWords = 2004;
constexpr JobType WriteJob_NameLists = 2005;
constexpr JobType WriteJob_Statistics = 2006;  // writing statistics upload
constexpr JobType WriteJob_AuthorStatistics = 2007;
constexpr JobType WriteJob_UpdateCheck = 2008;
constexpr JobType WriteJob_Levels = 2009;

constexpr JobType WriteJob_MemoAdd = 3002;
constexpr JobType WriteJob_MemoDelete = 3003;
constexpr JobType WriteJob_MemoColor = 3004;
constexpr JobType WriteJob_MemoText = 3005;
constexpr JobType WriteJob_MemoPlace = 3006;
constexpr JobType WriteJob_MemoEdit = 3007;  // the merged memo edit
constexpr JobType WriteJob_MemoDetail = 3008;

constexpr JobType WriteJob_ChangeList = 3010;
constexpr JobType WriteJob_ChangeAck = 3011;

// Steps internal to the change-list replay; never sent as such.
constexpr JobType WriteJob_ReplayBookChapters = 100001;
constexpr JobType WriteJob_ReplayBookChaptersDone = 100002;

// Who runs a job type's rows and receives its replies.
enum class JobOwner {
    None,
    Account,  // CUserJobManager
    Book,     // CBookJobManager
    System,   // CSystemManager
    Memo,     // CMemoManager
    Replay,   // CSynDataManager
    LogOnly,  // the reply is written to the log and goes nowhere else
};

// What an owner did with a queued row that the runner handed it.
enum class JobRun {
    Sent,        // its request is on the way; the reply chains the runner
    Done,        // it was answered at once and its row is gone: go on with the next row
    Waiting,     // it needs something that is not there yet (a server id): try later
    Unsendable,  // it can never become a request: the runner drops it
};

struct JobTypeInfo
{
    int type = 0;
    JobOwner owner = JobOwner::None;
    const char *name = "";
};

// The entry of a job type, null for a type the system does not know.
const JobTypeInfo *findJobType(int type);
JobOwner jobOwner(int type);
QString jobTypeName(int type);

#endif
