/*
 * Answers the requests around an author's account: codes, registration, sign-in, profile,
 * passwords, daily statistics, WeChat polls and picture uploads. An operation reads its fields
 * from the call, throws a service error to refuse, and otherwise returns the content of the
 * answer. The codes form a chain: a picture code saved under a uuid unlocks an SMS code for a
 * phone, and that code is spent by registering, resetting a password or binding a phone. WeChat
 * sign-in is a handshake through the wx_poll table: one call opens a row, scan() marks it with an
 * author, and the next poll collects the result and removes the row. Refusing by exception also
 * undoes earlier writes of the same operation, because its transaction is not kept.
 */
#include "servicestate.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>
#include <openssl/evp.h>

#include "common/lockpassword.h"
#include "serviceutil.h"

namespace {
// Shared by picture and SMS codes. The end time is stored with the code and compared strictly, so
// a code saved at second 1000 works up to 1599 and is refused from 1600.
constexpr qint64 kCodeLifetimeSecs = 10 * 60;
constexpr int kPictureCodeLength = 4;
constexpr int kSmsCodeLength = 6;
constexpr int kStatisticsDays = 7;
// Letters and digits that cannot be told apart on a small picture are left out.
const char kPictureAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz23456789";

// Replacing relies on uuid being unique in the table: asking again with the same uuid then leaves
// just the newest code valid.
const char *const kSavePictureCode = "INSERT OR REPLACE INTO picture_code (uuid, code, expires) VALUES (?, ?, ?)";
const char *const kSelectPictureCode = "SELECT code FROM picture_code WHERE uuid = ? AND expires > ?";
const char *const kSaveSmsCode = "INSERT OR REPLACE INTO sms_code (phone, code, expires) VALUES (?, ?, ?)";
const char *const kSelectSmsCode = "SELECT code FROM sms_code WHERE phone = ? AND expires > ?";
const char *const kDeleteSmsCode = "DELETE FROM sms_code WHERE phone = ?";
// Callers read the result by position: 0 is the id, 1 the password hash.
const char *const kSelectAccountByPhone = "SELECT id, password_hash FROM account WHERE phone = ?";
const char *const kInsertAccount = "INSERT INTO account (phone, password_hash, author_name, update_time) "
                                   "VALUES (?, ?, ?, ?)";
// The phone is NULL here and reads back as an empty string, which is what the "has a phone" tests
// below look for. No password is stored either.
const char *const kInsertWeChatAccount = "INSERT INTO account (phone, author_name, wx_bound, update_time) "
                                         "VALUES (NULL, ?, 1, ?)";
const char *const kSetPassword = "UPDATE account SET password_hash = ? WHERE id = ?";
const char *const kSelectPassword = "SELECT password_hash FROM account WHERE id = ?";
// The column order is a contract: profileOf() reads positions 0 to 4, authorInfo() 5 to 8 and
// updateAuthor() 6. Add new columns at the end.
const char *const kSelectAuthor = "SELECT author_name, head_img, sex, sign, birthday, wx_bound, phone, level_id, "
                                  "score FROM account WHERE id = ?";
const char *const kUpdateAuthor = "UPDATE account SET author_name = ?, head_img = ?, sex = ?, update_time = ? "
                                  "WHERE id = ?";
const char *const kSetPhone = "UPDATE account SET phone = ? WHERE id = ?";
// Needs a unique (uid, date). On a day that already has a row, just the writing counters are
// replaced, so outline and memo counts saved earlier by the next statement survive.
const char *const kSaveCounters = "INSERT INTO statistics (uid, date, pc_word, all_word, write_time, speed, "
                                  "net_increase, update_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                  "ON CONFLICT (uid, date) DO UPDATE SET pc_word = excluded.pc_word, "
                                  "all_word = excluded.all_word, write_time = excluded.write_time, "
                                  "speed = excluded.speed, net_increase = excluded.net_increase, "
                                  "update_time = excluded.update_time";
const char *const kSaveOutlineMemoCounters = "INSERT INTO statistics (uid, date, outline_word_num, memo_word_num, "
                                             "update_time) VALUES (?, ?, ?, ?, ?) ON CONFLICT (uid, date) DO UPDATE "
                                             "SET outline_word_num = excluded.outline_word_num, "
                                             "memo_word_num = excluded.memo_word_num, "
                                             "update_time = excluded.update_time";
const char *const kSelectDay = "SELECT pc_word, net_increase, speed, write_time FROM statistics "
                               "WHERE uid = ? AND date = ?";
// Aggregates without GROUP BY return one row even for an author with no saved days. Its values are
// then NULL, which toInt() turns into 0.
const char *const kSelectHistory = "SELECT MAX(pc_word), SUM(pc_word), MAX(speed), MAX(write_time), "
                                   "SUM(write_time) FROM statistics WHERE uid = ?";
// bind_uid is 0 for a sign-in poll and the author's id for a binding poll. scanned_uid is left to
// its column default, and scan() finds the row only if that is 0.
const char *const kInsertPoll = "INSERT OR REPLACE INTO wx_poll (nonce_hash, created, bind_uid) VALUES (?, ?, ?)";
const char *const kSelectPoll = "SELECT bind_uid, scanned_uid FROM wx_poll WHERE nonce_hash = ?";
const char *const kDeletePoll = "DELETE FROM wx_poll WHERE nonce_hash = ?";
const char *const kSelectAccountPhone = "SELECT phone FROM account WHERE id = ?";
const char *const kSavePicture = "INSERT OR REPLACE INTO picture (path, content_type, bytes) VALUES (?, ?, ?)";

QString randomPictureCode()
{
    QString code;
    // Leaves out the terminating zero byte of the array. bounded() excludes its upper limit, so
    // with 55 characters the index runs from 0 to 54.
    const int size = int(sizeof(kPictureAlphabet)) - 1;
    for (int i = 0; i < kPictureCodeLength; ++i)
        code.append(QLatin1Char(kPictureAlphabet[QRandomGenerator::system()->bounded(size)]));
    return code;
}

// The picture code as the sign-in pages expect it: AES-128-ECB with PKCS#7
// padding under the 16-byte key, in Base64.
QString encipherPictureCode(const QString &code, const QByteArray &key)
{
    // The length is counted in UTF-8 bytes of the setting, not in characters. AES-128 reads
    // exactly 16 bytes from the pointer, so any other size must stop here.
    if (key.size() != 16)
        throwServiceError(ServiceCode::Internal, QStringLiteral("the picture-code key is not set"));
    const QByteArray plain = code.toUtf8();
    // PKCS#7 adds 1 to 16 bytes, so 16 spare bytes are enough. A four-letter code gets 12 bytes of
    // padding: the update step writes 0 bytes, the final step 16, and the Base64 text has 24
    // characters.
    QByteArray out(plain.size() + 16, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    // The chain stops at the first failing step, so a null context is never passed to the cipher
    // calls and the final step runs only after a successful update.
    const bool ok = context
        && EVP_EncryptInit_ex(context, EVP_aes_128_ecb(), nullptr,
                              reinterpret_cast<const unsigned char *>(key.constData()), nullptr) == 1
        && EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &written,
                             reinterpret_cast<const unsigned char *>(plain.constData()), plain.size()) == 1
        && EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(out.data()) + written, &finalWritten) == 1;
    // Freed before the result is tested, since the throw below would otherwise leak the context.
    // Freeing a null context does nothing.
    EVP_CIPHER_CTX_free(context);
    if (!ok)
        throwServiceError(ServiceCode::Internal, QStringLiteral("图片验证码无法生成"));
    // The buffer is larger than the output; without the cut, uninitialized bytes would end up in
    // the Base64 text.
    out.truncate(written + finalWritten);
    return QString::fromLatin1(out.toBase64());
}

// The profile texts of an account row of kSelectAuthor.
QJsonObject profileOf(const QVariantList &row)
{
    return QJsonObject{
        {QStringLiteral("author_name"), row.value(0).toString()},
        {QStringLiteral("head_img"), row.value(1).toString()},
        {QStringLiteral("sex"), row.value(2).toString()},
        {QStringLiteral("sign"), row.value(3).toString()},
        {QStringLiteral("birthday"), row.value(4).toString()},
    };
}

bool isPhoneNumber(const QString &phone)
{
    // Exactly eleven characters are expected, so a number with a country prefix, spaces or dashes
    // is refused, not normalized.
    if (phone.size() != 11)
        return false;
    for (const QChar c : phone) {
        if (!c.isDigit())
            return false;
    }
    return true;
}
}

// The plain code stays in the database and the caller gets it enciphered only. sendCode() must
// later name the same uuid. If the key is unusable, the throw also drops the row just saved.
QJsonValue ServiceState::authNumber(ServiceCall &call)
{
    const QString uuid = call.filled(QStringLiteral("uuid"));
    const QString code = randomPictureCode();
    exec(kSavePictureCode, {uuid, code, serviceNow() + kCodeLifetimeSecs});
    return QJsonObject{{QStringLiteral("code"),
                        encipherPictureCode(code, setting(QStringLiteral("picture_code_key")).toUtf8())}};
}

QJsonValue ServiceState::sendCode(ServiceCall &call)
{
    const QString phone = call.filled(QStringLiteral("phone"));
    const QString code = call.filled(QStringLiteral("code"));
    const QString uuid = call.filled(QStringLiteral("uuid"));
    if (!isPhoneNumber(phone))
        throwServiceError(ServiceCode::BadRequest, QStringLiteral("手机号格式不正确"));
    // An unknown uuid and an expired code both yield an empty string here, so they end with the
    // same error as a wrong code. The comparison is case-sensitive, and the alphabet holds both
    // cases.
    if (selectOne(kSelectPictureCode, {uuid, serviceNow()}).value(0).toString() != code)
        throwServiceError(ServiceCode::Refused, QStringLiteral("图片验证码错误"));
    const QString smsCode = randomDigits(kSmsCodeLength);
    // A new code takes the place of an earlier one for the phone, so only the last one sent is
    // accepted.
    exec(kSaveSmsCode, {phone, smsCode, serviceNow() + kCodeLifetimeSecs});
    log(QStringLiteral("SMS code for %1: %2").arg(phone, smsCode));
    return QJsonObject();
}

// Ends the calling operation unless the code matches, and spends the code when it does. A missing
// or expired code compares as an empty string.
void ServiceState::checkSmsCode(const QString &phone, const QString &code)
{
    if (selectOne(kSelectSmsCode, {phone, serviceNow()}).value(0).toString() != code)
        throwServiceError(ServiceCode::Refused, QStringLiteral("短信验证码错误或已过期"));
    // Makes the code single-use. The deletion belongs to the caller's transaction, so if the
    // operation fails later, the code is still there for another try.
    exec(kDeleteSmsCode, {phone});
}

qint64 ServiceState::createAccount(const QString &phone, const QString &password, const QString &authorName)
{
    // Cheap checks come before the hashing, which takes as many rounds as passwordRounds() says.
    // The result 0 does not tell which check failed; callers that need the reason must test for it
    // first.
    if (!isPhoneNumber(phone) || password.isEmpty() || !selectOne(kSelectAccountByPhone, {phone}).isEmpty())
        return 0;
    const QString hash = hashLockPassword(password, passwordRounds());
    if (hash.isEmpty())
        return 0;
    return exec(kInsertAccount, {phone, hash, authorName, serviceNow()});
}

QJsonValue ServiceState::registerAccount(ServiceCall &call)
{
    const QString phone = call.filled(QStringLiteral("phone"));
    const QString code = call.filled(QStringLiteral("code"));
    const QString password = call.filled(QStringLiteral("password"));
    // Tested here although createAccount() tests it too, because that method's 0 could not be told
    // apart from a malformed phone and would get the wrong error code.
    if (!selectOne(kSelectAccountByPhone, {phone}).isEmpty())
        throwServiceError(ServiceCode::Taken, QStringLiteral("该手机号已注册"));
    checkSmsCode(phone, code);
    // The default name uses the last four digits: a phone ending in 0042 gives "Author 0042".
    const qint64 uid = createAccount(phone, password, QStringLiteral("Author %1").arg(phone.right(4)));
    if (uid <= 0)
        throwServiceError(ServiceCode::BadRequest, QStringLiteral("手机号格式不正确"));
    log(QStringLiteral("registered author %1").arg(uid));
    return QJsonObject{{QStringLiteral("uid"), uid}};
}

QJsonValue ServiceState::login(ServiceCall &call)
{
    const QString phone = call.filled(QStringLiteral("phone"));
    const QString password = call.filled(QStringLiteral("password"));
    const QVariantList account = selectOne(kSelectAccountByPhone, {phone});
    const QString stored = account.value(1).toString();
    // An unknown phone, an account without a usable hash and a wrong password share one answer, so
    // it does not reveal which phones are registered. An account opened by a WeChat scan starts
    // without a password and needs forgetPassword() after binding a phone.
    if (account.isEmpty() || !isLockPasswordHash(stored) || !checkLockPassword(password, stored))
        throwServiceError(ServiceCode::Refused, QStringLiteral("手机号或密码错误"));
    const qint64 uid = account.value(0).toLongLong();
    return QJsonObject{{QStringLiteral("uid"), uid}, {QStringLiteral("token"), issueToken(uid)}};
}

// The SMS code stands in for the old password. No token is issued, so the author signs in with
// login() afterwards.
QJsonValue ServiceState::forgetPassword(ServiceCall &call)
{
    const QString phone = call.filled(QStringLiteral("phone"));
    const QString code = call.filled(QStringLiteral("code"));
    const QString password = call.filled(QStringLiteral("password"));
    const QVariantList account = selectOne(kSelectAccountByPhone, {phone});
    if (account.isEmpty())
        throwServiceError(ServiceCode::NotFound, QStringLiteral("该手机号尚未注册"));
    checkSmsCode(phone, code);
    exec(kSetPassword, {hashLockPassword(password, passwordRounds()), account.value(0)});
    return QJsonObject();
}

QJsonValue ServiceState::authorInfo(ServiceCall &call)
{
    const QVariantList row = selectOne(kSelectAuthor, {call.uid});
    QJsonObject info = profileOf(row);
    // The binding flags are derived from the row: a phone counts as bound when its text is not
    // empty, which covers both NULL and "".
    info.insert(QStringLiteral("isBindWx"), row.value(5).toInt() != 0);
    info.insert(QStringLiteral("isBindPhone"), !row.value(6).toString().isEmpty());
    info.insert(QStringLiteral("level_id"), row.value(7).toInt());
    info.insert(QStringLiteral("score"), row.value(8).toInt());
    info.insert(QStringLiteral("isFollow"), 0);
    return info;
}

QJsonValue ServiceState::updateAuthor(ServiceCall &call)
{
    // One statement writes all three profile columns on every call, so this is not a partial
    // update. The time stored is the client's, not the service's clock.
    exec(kUpdateAuthor, {call.text(QStringLiteral("author_name")), call.text(QStringLiteral("head_img")),
                         call.text(QStringLiteral("sex")), call.number(QStringLiteral("update_time")), call.uid});
    // Read back after the update, so the answer shows what is stored, including sign and birthday,
    // which this operation does not write.
    const QVariantList row = selectOne(kSelectAuthor, {call.uid});
    QJsonObject profile = profileOf(row);
    profile.insert(QStringLiteral("phone"), row.value(6).toString());
    return profile;
}

QJsonValue ServiceState::changePassword(ServiceCall &call)
{
    const QString current = call.filled(QStringLiteral("password"));
    const QString next = call.filled(QStringLiteral("newPassword"));
    const QString stored = selectOne(kSelectPassword, {call.uid}).value(0).toString();
    // The current password is required even though the caller is already identified by call.uid.
    // An account with no valid hash is refused, since there is nothing to check against.
    if (!isLockPasswordHash(stored) || !checkLockPassword(current, stored))
        throwServiceError(ServiceCode::Refused, QStringLiteral("密码错误"));
    exec(kSetPassword, {hashLockPassword(next, passwordRounds()), call.uid});
    return QJsonObject();
}

QJsonValue ServiceState::saveStatistics(ServiceCall &call)
{
    const QString date = call.filled(QStringLiteral("date"));
    const qint64 time = call.number(QStringLiteral("update_time"));
    // The presence of this field decides which half of the day's row is written; writing counters
    // sent in the same request are then ignored. Both halves hold totals that replace the old
    // value: 300 followed by 500 leaves 500, not 800.
    if (call.has(QStringLiteral("outline_word_num"))) {
        exec(kSaveOutlineMemoCounters, {call.uid, date, call.number(QStringLiteral("outline_word_num")),
                                        call.number(QStringLiteral("memo_word_num")), time});
        return QJsonObject();
    }
    exec(kSaveCounters, {call.uid, date, call.number(QStringLiteral("pc_word")),
                         call.number(QStringLiteral("all_word")), call.number(QStringLiteral("write_time")),
                         call.number(QStringLiteral("speed")), call.number(QStringLiteral("netIncrease")), time});
    return QJsonObject();
}

// The last seven days, oldest first, and the author's records over all days.
QJsonValue ServiceState::statistics(ServiceCall &call)
{
    QJsonArray words, increases, days, speeds, writeTimes;
    // The service's local date. Rows are matched by text, so a day saved under anything but the
    // yyyy-MM-dd form is missing from these seven days, yet still counts in the records below.
    const QDate today = QDate::currentDate();
    // Runs from 6 down to 0, so today is included and comes last.
    for (int back = kStatisticsDays - 1; back >= 0; --back) {
        const QString date = today.addDays(-back).toString(Qt::ISODate);
        // A day without a row gives an empty list, whose values read as 0. Each array therefore
        // gets an entry for each day and index i means the same day in all of them.
        const QVariantList row = selectOne(kSelectDay, {call.uid, date});
        days.append(date);
        words.append(row.value(0).toInt());
        increases.append(row.value(1).toInt());
        speeds.append(row.value(2).toInt());
        writeTimes.append(row.value(3).toInt());
    }
    const QVariantList history = selectOne(kSelectHistory, {call.uid});
    return QJsonObject{
        {QStringLiteral("wordData"), words},
        {QStringLiteral("increaseData"), increases},
        {QStringLiteral("timeData"), days},
        {QStringLiteral("speedData"), speeds},
        {QStringLiteral("writeTimeData"), writeTimes},
        {QStringLiteral("historyData"),
         QJsonObject{{QStringLiteral("max_word"), history.value(0).toInt()},
                     {QStringLiteral("sum_word"), history.value(1).toInt()},
                     {QStringLiteral("max_speed"), history.value(2).toInt()},
                     {QStringLiteral("max_write_time"), history.value(3).toInt()},
                     {QStringLiteral("sum_write_time"), history.value(4).toInt()}}},
    };
}

QJsonValue ServiceState::wxCodeLogin(ServiceCall &call)
{
    const QString nonce = call.filled(QStringLiteral("nonce_str"));
    // Only a hash of the nonce is stored, so pollingWx() and scan() must hash theirs the same way
    // to find the row. The 0 marks a sign-in poll. Repeating the call with the same nonce starts
    // the poll afresh.
    exec(kInsertPoll, {hashOfSecret(nonce), serviceNow(), 0});
    // Encoding keeps a nonce with reserved characters in one piece: "a&b" travels as "a%26b" and
    // does not start a second parameter.
    const QString page = call.baseUrl() + QStringLiteral("/wx/qr?nonce_str=")
        + QString::fromLatin1(QUrl::toPercentEncoding(nonce));
    return QJsonObject{{QStringLiteral("url"), page}};
}

// A sign-in poll names the nonce of its QR page; a binding poll the token of
// the signed-in author, and the first such poll opens the binding.
QJsonValue ServiceState::pollingWx(ServiceCall &call)
{
    const QString nonce = call.filled(QStringLiteral("nonce_str"));
    const QString nonceHash = hashOfSecret(nonce);
    QVariantList poll = selectOne(kSelectPoll, {nonceHash});
    // Zero or less means the nonce is not a token. A nonce that is neither a token nor known from
    // wxCodeLogin() ends with the error below.
    const qint64 bindingAuthor = authorOfToken(nonce);
    if (poll.isEmpty() && bindingAuthor > 0) {
        exec(kInsertPoll, {nonceHash, serviceNow(), bindingAuthor});
        // Read again so that a binding opened just now follows the same path as an existing one;
        // as nobody has scanned it yet, this first poll reports status 0.
        poll = selectOne(kSelectPoll, {nonceHash});
    }
    if (poll.isEmpty())
        throwServiceError(ServiceCode::NotFound, QStringLiteral("二维码无效"));
    const qint64 scanned = poll.value(1).toLongLong();
    if (scanned <= 0)
        return QJsonObject{{QStringLiteral("status"), 0}, {QStringLiteral("isBindPhone"), 0}};
    // The result is handed out once. A further sign-in poll with this nonce finds no row and is
    // refused, while a further binding poll would open a new binding.
    exec(kDeletePoll, {nonceHash});
    // A binding poll came with a valid token, so that token is returned instead of a new one, and
    // isBindPhone is 4 to set it apart from the sign-in results.
    if (poll.value(0).toLongLong() > 0) {
        return QJsonObject{{QStringLiteral("status"), 1}, {QStringLiteral("isBindPhone"), 4},
                           {QStringLiteral("uid"), scanned}, {QStringLiteral("token"), nonce}};
    }
    // For a sign-in, 1 means the account has a phone and 2 that it has none, as with an author
    // just created by scan().
    const bool hasPhone = !selectOne(kSelectAccountPhone, {scanned}).value(0).toString().isEmpty();
    return QJsonObject{{QStringLiteral("status"), 1}, {QStringLiteral("isBindPhone"), hasPhone ? 1 : 2},
                       {QStringLiteral("uid"), scanned}, {QStringLiteral("token"), issueToken(scanned)}};
}

QJsonValue ServiceState::wxBindPhone(ServiceCall &call)
{
    const QString phone = call.filled(QStringLiteral("phone"));
    const QString code = call.filled(QStringLiteral("code"));
    const QVariantList owner = selectOne(kSelectAccountByPhone, {phone});
    // A phone already on the caller's own account passes, so binding it again is allowed. Another
    // account's phone is refused; accounts are never merged.
    if (!owner.isEmpty() && owner.value(0).toLongLong() != call.uid)
        throwServiceError(ServiceCode::Taken, QStringLiteral("该手机号已绑定其他账号"));
    if (!isPhoneNumber(phone))
        throwServiceError(ServiceCode::BadRequest, QStringLiteral("手机号格式不正确"));
    checkSmsCode(phone, code);
    exec(kSetPhone, {phone, call.uid});
    return QJsonObject{{QStringLiteral("uid"), call.uid}, {QStringLiteral("token"), issueToken(call.uid)}};
}

QJsonValue ServiceState::uploadPicture(ServiceCall &call)
{
    // The first non-empty part named "file" is stored and ends the loop; later ones are ignored.
    for (const FakeRequestPart &part : call.request().parts) {
        if (part.name != "file" || part.body.isEmpty())
            continue;
        // The name is derived from the content, so the same author uploading the same bytes gets
        // the same address and the row is replaced. Base64 carries arbitrary bytes through the
        // text parameter without loss. The path ends in .png for all uploads; the real type is
        // kept in its own column.
        const QString path = QStringLiteral("/files/%1/%2.png").arg(call.uid).arg(hashOfSecret(
            QString::fromLatin1(part.body.toBase64())));
        exec(kSavePicture, {path, QString::fromLatin1(part.contentType), part.body});
        return QJsonObject{{QStringLiteral("url"), call.baseUrl() + path}};
    }
    // No return follows, so this relies on throwServiceError() never coming back.
    throwServiceError(ServiceCode::BadRequest, QStringLiteral("缺少字段或字段无效：file"));
}

QJsonValue ServiceState::htmlRed(ServiceCall &)
{
    return QJsonObject{{QStringLiteral("is_red"), 0}, {QStringLiteral("num"), 0}};
}

// The credential sets of the text-correction service, as stored by
// "init --correction-sets"; none until then.
QJsonValue ServiceState::correctionSets(ServiceCall &)
{
    // Text that is not valid JSON, or whose top level is not an array, also gives an empty array
    // and no error.
    return QJsonDocument::fromJson(setting(QStringLiteral("correction_sets")).toUtf8()).array();
}

ServiceAnswer ServiceState::scan(qint64 uid, const QString &nonce)
{
    // Polls created in the same second are ordered by rowid, so the later insert wins.
    static const char *const kNewestPending = "SELECT nonce_hash, bind_uid FROM wx_poll WHERE scanned_uid = 0 "
                                              "ORDER BY created DESC, rowid DESC LIMIT 1";
    // Restricted to unscanned polls, so scanning the same nonce twice ends with "not found" and
    // cannot change the author already recorded.
    static const char *const kPendingOf = "SELECT nonce_hash, bind_uid FROM wx_poll WHERE scanned_uid = 0 "
                                          "AND nonce_hash = ?";
    static const char *const kMarkScanned = "UPDATE wx_poll SET scanned_uid = ? WHERE nonce_hash = ?";
    static const char *const kMarkBound = "UPDATE account SET wx_bound = 1 WHERE id = ?";
    // Creating the author, marking the poll and setting the WeChat flag are kept or dropped
    // together. The wrapper also turns the errors thrown inside into the returned answer.
    return inTransaction([&]() -> QJsonValue {
        const QVariantList poll = nonce.isEmpty() ? selectOne(kNewestPending)
                                                  : selectOne(kPendingOf, {hashOfSecret(nonce)});
        if (poll.isEmpty())
            throwServiceError(ServiceCode::NotFound, QStringLiteral("没有等待扫描的二维码"));
        // A binding poll belongs to the author who asked for it.
        qint64 author = poll.value(1).toLongLong() > 0 ? poll.value(1).toLongLong() : uid;
        // Reached with 0 only for a sign-in poll scanned with uid 0. For a binding poll opened by
        // author 7, scan(0, "") marks author 7 and creates nobody.
        if (author == 0)
            author = exec(kInsertWeChatAccount, {QStringLiteral("WeChat author"), serviceNow()});
        else if (selectOne(kSelectAuthor, {author}).isEmpty())
            throwNotFound(QStringLiteral("author"));
        // Uses the hash from the row, as the nonce is empty when the newest poll was picked. The
        // positive id stored here is what makes the next pollingWx() succeed.
        exec(kMarkScanned, {author, poll.value(0)});
        exec(kMarkBound, {author});
        return QJsonObject{{QStringLiteral("uid"), author}};
    });
}
