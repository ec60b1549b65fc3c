// The query filler: each value reads back from the request address exactly
// as given, under its own key, and no value adds or splits a query item.
#include <QUrl>

#include "fuzzcheck.h"
#include "remote/corvaneurl.h"

namespace {
const QString kTemplate = QStringLiteral("book_id=%1&name=%2&order=%3&nonce_str=%4");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int bookId = input.take<int>();
    const QString name = input.takeText();
    const QString order = input.takeText();
    const QString nonce = input.restText();

    const QString query = COrvaneUrl::fillQuery(kTemplate, bookId, name, order, nonce);
    const QStringList items = query.split(QLatin1Char('&'));
    FUZZ_CHECK(items.size() == 4, visible(query) + QStringLiteral(" is not four items"));
    for (const QString &item : items)
        FUZZ_CHECK(item.count(QLatin1Char('=')) == 1, visible(item) + QStringLiteral(" is not one key and value"));

    // As the HTTP base attaches a query to an operation's address.
    const QUrl url(QStringLiteral("http://127.0.0.1:18080/books/bookinfo?") + query, QUrl::TolerantMode);
    FUZZ_CHECK(url.isValid(), visible(query) + QStringLiteral(": ") + url.errorString());
    const QList<QPair<QString, QString>> expected{{QStringLiteral("book_id"), QString::number(bookId)},
                                                  {QStringLiteral("name"), name},
                                                  {QStringLiteral("order"), order},
                                                  {QStringLiteral("nonce_str"), nonce}};
    // The bytes that go on the wire, decoded as UTF-8 as the service reads
    // them. QUrlQuery's own decoding is not that reader: it turns a
    // noncharacter such as U+3FFFF into U+FFFD although its bytes travel.
    const QString sent = url.query(QUrl::FullyEncoded);
    QList<QPair<QString, QString>> values;
    for (const QString &item : sent.split(QLatin1Char('&'))) {
        const int equals = item.indexOf(QLatin1Char('='));
        values.append({QUrl::fromPercentEncoding(item.left(equals).toLatin1()),
                       QUrl::fromPercentEncoding(item.mid(equals + 1).toLatin1())});
    }
    FUZZ_CHECK(values == expected, visible(query) + QStringLiteral(" reads back as ") + visible(sent));
    return 0;
}
