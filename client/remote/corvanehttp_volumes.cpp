/*
 * Turns volume requests into calls on the writing service: add, edit, recycle and move each fill a
 * JSON body and post it, while the list goes out as a query. newBody hands out a reference and
 * postBody_asyn is not given the body, so a method must take the body, fill it and post it before
 * another is begun. The book id of a body comes from request.custom, which also travels with the
 * call.
 */
#include "remote/corvanehttp.h"

#include <QDebug>
#include <QJsonArray>

#include "common/jsontext.h"
#include "remote/apirecords_volumes.h"
#include "remote/corvaneurl.h"

namespace {
// These ids are keys of the path table in corvaneurl.cpp and must match its rows; an unknown id
// gives an empty path.
constexpr int kVolumeListId = 25;
constexpr int kAddVolumeId = 26;
constexpr int kEditVolumeId = 27;
constexpr int kRecycleVolumeId = 28;
constexpr int kMoveVolumeId = 29;

const QString kBookId = QStringLiteral("book_id");
const QString kId = QStringLiteral("id");
const QString kVolumeName = QStringLiteral("volume_name");
const QString kUpdateTime = QStringLiteral("update_time");
const QString kType = QStringLiteral("type");
const QString kMoveOrder = QStringLiteral("move_order");
const QString kFromVolumeId = QStringLiteral("from_volume_id");
const QString kToVolumeId = QStringLiteral("to_volume_id");
const QString kListQuery = QStringLiteral("book_id=%1&order=%2");

// The move travels as text: a one-element JSON array in compact form.
QString moveOrderText(const TC_Volume_Move &request)
{
    QJsonObject move;
    COrvaneUrl::insertJsonInt64(move, kFromVolumeId, request.fromVolumeId);
    COrvaneUrl::insertJsonInt64(move, kToVolumeId, request.toVolumeId);
    return compactJson(QJsonArray{move});
}
}

void COrvaneHttp::volume_add_asyn(TC_Volume_Add &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonString(body, kVolumeName, request.volumeName);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kAddVolumeId, request.custom);
}

void COrvaneHttp::volume_edit_asyn(TC_Volume_Edit &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonInt64(body, kId, request.custom.volumeId);
    COrvaneUrl::insertJsonString(body, kVolumeName, request.volumeName);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kEditVolumeId, request.custom);
}

// Deleting and restoring share operation 28; request.type goes out as given.
void COrvaneHttp::volume_del_restore_asyn(TC_Volume_Delete &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kId, request.custom.volumeId);
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    COrvaneUrl::insertJsonInt64(body, kType, request.type);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    qDebug().noquote() << "volume_del_restore_asyn" << compactJson(body);
    postBody_asyn(kRecycleVolumeId, request.custom);
}

void COrvaneHttp::volume_move_asyn(TC_Volume_Move &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kBookId, request.custom.bookId);
    // The move is inserted as a string, so its quotes are escaped inside the body and the receiver
    // has to parse that text a second time to get the array.
    COrvaneUrl::insertJsonString(body, kMoveOrder, moveOrderText(request));
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    qDebug().noquote() << "volume_move_asyn" << compactJson(body);
    postBody_asyn(kMoveVolumeId, request.custom);
}

void COrvaneHttp::volume_list_asyn(TC_Volume_List &request)
{
    // Values fill the markers by position: book 5 with order 1 gives "book_id=5&order=1". The book
    // id is taken from the request itself here, not from custom.
    getQuery_asyn(kVolumeListId, COrvaneUrl::fillQuery(kListQuery, request.bookId, request.order), request.custom);
}
