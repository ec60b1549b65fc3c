#ifndef RECORDS_H
#define RECORDS_H

#include <QString>

#include "remote/httprecords.h"

// One row of the job table: a pending change that still has to reach the
// writing service.
struct T_JobData
{
    int uid = 0;
    int jobId = 0;
    int jobType = 0;
    int localBookId = 0;
    int bookId = 0;
    int localVolumeId = 0;
    int volumeId = 0;
    int localChapterId = 0;
    int chapterId = 0;
    int localMemoId = 0;
    int memoId = 0;
    QString content;  // plain text or compact JSON, by job type
    int createTime = 0;
    int ext1 = 0;     // merge key of outline rows, order number of add rows

    // The runner reuses one record for every read.
    void clear() { *this = T_JobData(); }
};

// The signed-in author; also the reply record of the author-information
// request, so it starts with the reply head.
struct TS_Author_Info
{
    T_Http_S head;
    QString authorName;
    QString sex = QStringLiteral("0");
    QString sign;
    QString birthday;
    bool isBindWx = false;
    bool isBindPhone = true;
    int uid = 0;
    QString headImgUrl;
    QString localHeadImg;
    int lastLoginTime = 0;
    QString token;
    QString uniqueCode;
    int style = 1;
    int windowSize = 1;
    bool autoLogin = true;
    int userLevel = 1;
    int userScore = 0;
    int isFollow = 0;
};

// The versions of the stored system data; also the reply record of the
// system-data request.
struct TS_SynchronizaTion_SynData
{
    T_Http_S head;
    int cateVersion = 0;
    int sensitiveVersion = 0;
    int peopleNameVersion = 0;
    int levelVersion = 0;
    int maleCateCount = 0;
    int femaleCateCount = 0;
};

// One day of the signed-in author's writing statistics; the counters hold
// what was added since the last save.
struct T_Statistics
{
    QString date;  // "yyyy-MM-dd"
    int writeTime = 0;
    int wordCount = 0;
    int writeSpeed = 0;  // the day's highest speed, characters per hour
    int wordCountAll = 0;
    int netIncrease = 0;
    int outlineNum = 0;
    int memoNum = 0;
};

// Which counters a statistics save writes. The fixed underlying type makes a
// number outside the list a defined value that names no type.
enum StatisticsType : int {
    STATISTICS_WRITING = 0,
    STATISTICS_OUTLINE = 1,
    STATISTICS_MEMO = 2,
};

#endif
