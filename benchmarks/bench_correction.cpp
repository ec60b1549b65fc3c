// Times a text correction: a chapter of 200,000 characters (100 segments)
// checked against the stand-in service on loopback, per segment, beside a
// bare loop of the same signed POSTs through plain network access managers
// (goal: at most 1.5 times as long); and 1,000 suggestions listed in the
// panel and marked in the editor (goal: under 300 ms).

#include <QApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

#include "benchutil.h"
#include "common/cappsettings.h"
#include "common/helpers.h"
#include "fakecorrection.h"
#include "fakewritingservice.h"
#include "ui/creation/textcorrection/textcorrectionhandle.h"
#include "ui/creation/textcorrection/textcorrectionmodel.h"
#include "ui/creation/textcorrection/textcorrectionwidget.h"
#include "ui/creation/widget_creation_content.h"

namespace {
constexpr int kChapterLength = 200000;
constexpr int kSuggestions = 1000;
constexpr int kRounds = 3;
const FakeCorrection::Set kSet{QStringLiteral("b0b0b0b0"), QStringLiteral("bcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbc"),
                               QStringLiteral("benchmark-secret-0123456789abcde"), QStringLiteral("accept")};

void report(const char *what, double ms, int rounds)
{
    bench::report(what, ms, rounds, 56, 3);
}

// One run of the panel over the chapter, until its list is shown.
bool panelRun(TextCorrectionWidget &panel, const QString &text)
{
    panel.setText(text);
    QEventLoop loop;
    bool listed = false;
    // The local loop is the context object, so the connection ends with this call. Without that,
    // every round would add a lambda that refers to the dead locals of earlier rounds.
    QObject::connect(&panel, &TextCorrectionWidget::sigCorrectionList, &loop, [&] {
        listed = true;
        loop.quit();
    });
    // Ends the wait when a correction fails, as no list might follow then; listed stays false and
    // the round fails. A true result is ignored here, because the list signal is what ends a good
    // run.
    QObject::connect(TextCorrectionHandle::instance(), &TextCorrectionHandle::correctResult, &loop,
                     [&](bool result) {
                         if (!result)
                             loop.quit();
                     });
    // Clicked only once both connections stand, so neither signal can be missed.
    panel.findChild<QPushButton *>(QStringLiteral("btnCorrection"))->click();
    loop.exec();
    return listed;
}

// The same requests, signed and built alike, one after another, on one
// manager (a kept-alive connection) or on a new one each, as the client
// sends them.
bool bareLoop(const FakeCorrection &fake, const QString &text, bool managerPerRequest)
{
    QNetworkAccessManager shared;
    for (int start = 0; start < text.size(); start += TextCorrectionWidget::kSegmentLength) {
        // One date string serves both the signature and the query. Computing it twice could give
        // two different seconds, and the signature would no longer fit the date sent.
        const QString date = TextCorrectionHandle::httpDate(serverNow());
        const QString signature = TextCorrectionHandle::signature(QStringLiteral("127.0.0.1"), date,
                                                                  kSet.apiSecret.toLocal8Bit());
        const QString authorization = TextCorrectionHandle::authorization(kSet.apiKey, signature);
        // The three-argument arg fills all places in one pass, so a percent sign inside a value is
        // not taken for another place. Tolerant mode encodes characters such as the spaces of an
        // HTTP date.
        QNetworkRequest request(QUrl(QStringLiteral("%1?authorization=%2&host=127.0.0.1&date=%3")
                                         .arg(fake.url(), authorization, date),
                                     QUrl::TolerantMode));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // For the last segment mid returns just what is left, so a text that is no multiple of the
        // segment length is still sent whole.
        const QString segment = text.mid(start, TextCorrectionWidget::kSegmentLength);
        // The segment travels as the Base64 form of its UTF-8 bytes, so any character of the
        // chapter fits into the JSON string as plain ASCII.
        const QJsonObject body{
            {"header", QJsonObject{{"app_id", kSet.appId}, {"status", 3}}},
            {"parameter", QJsonObject{{"s9a87e3ec", QJsonObject{{"result", QJsonObject()}}}}},
            {"payload", QJsonObject{{"input", QJsonObject{{"text", QString::fromLatin1(segment.toUtf8().toBase64())}}}}}};
        // Lives for one pass of the loop, so its connection cannot serve the next request. When
        // the shared manager is chosen, this one is still built but sends nothing.
        QNetworkAccessManager own;
        QNetworkAccessManager &manager = managerPerRequest ? own : shared;
        // Waits for the answer before the next segment is signed, so the requests never overlap.
        if (!bench::postAndWait(manager, request, QJsonDocument(body).toJson(QJsonDocument::Compact)))
            return false;
    }
    return true;
}

// Spreads the suggestions evenly: 200,000 / 1,000 gives a step of 200, so the positions are 0,
// 200, 400 and so on up to 199,800, and the two characters taken at each lie within the text. The
// text needs at least kSuggestions characters, or the step would be 0 and all would fall on one
// place.
QList<TextCorrection> suggestions(const QString &text)
{
    QList<TextCorrection> list;
    const int step = text.size() / kSuggestions;
    for (int i = 0; i < kSuggestions; ++i) {
        TextCorrection c;
        // Runs through the types 0 to 14 in turn, so the list and the marks deal with a mix and
        // not with a single type.
        c.type = i % 15;
        c.pos = i * step;
        c.errorText = text.mid(c.pos, 2);
        c.suggestion = QStringLiteral("改正");
        list.append(c);
    }
    return list;
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root);
    QApplication app(argc, argv);

    FakeWritingService writing;
    // Has the writing service answer the panel's configuration path with a success envelope
    // holding an empty array.
    writing.setReply(QStringLiteral("/correct/config/enabled"), FakeReply::envelope(200, QJsonArray()));
    FakeCorrection fake;
    if (!writing.isListening() || !fake.start()) {
        std::printf("starting the services failed\n");
        return 1;
    }
    fake.writeRules({kSet}, {{"char", "灯火", "灯光", "char"}});
    CAppSettings settings;
    settings.setApiBaseUrl(writing.baseUrl());
    settings.setValue(QStringLiteral("correctionUrl"), fake.url());
    settings.setValue(QStringLiteral("correctionAppId"), kSet.appId);
    settings.setValue(QStringLiteral("correctionApiKey"), kSet.apiKey);
    settings.setValue(QStringLiteral("correctionApiSecret"), kSet.apiSecret);
    // Writes the values out before the panel is built, so that other settings objects can read the
    // loopback addresses and the key set.
    settings.sync();

    const QString text = bench::chapterText(kChapterLength, 1);
    // Rounds up, so a partly filled last segment counts: 200,000 characters in segments of 2,000
    // give 201,999 / 2,000 = 100, and one character more would give 101.
    const int segments = (kChapterLength + TextCorrectionWidget::kSegmentLength - 1) / TextCorrectionWidget::kSegmentLength;
    TextCorrectionWidget panel;
    const double ours = bench::medianMs(kRounds, [&] { return panelRun(panel, text); }) / segments;
    report("panel run, per segment", ours, kRounds);
    // Measured with a new manager for each request, as the client sends them; this is the figure
    // the ratio below uses. The run with one manager shows what a kept-alive connection saves.
    const double bare = bench::medianMs(kRounds, [&] { return bareLoop(fake, text, true); }) / segments;
    report("bare POST loop, a manager per request, per segment", bare, kRounds);
    const double kept = bench::medianMs(kRounds, [&] { return bareLoop(fake, text, false); }) / segments;
    report("bare POST loop, one manager, per segment", kept, kRounds);
    if (ours > 0 && bare > 0)
        std::printf("%-56s %10.2f (goal: <= 1.5)\n", "ratio panel / bare (a manager per request)", ours / bare);
    std::printf("%-56s %10d\n", "suggestions listed in the last run", panel.model()->rowCount());

    Widget_Creation_Content editor;
    editor.resize(1200, 800);
    editor.show();
    editor.setChapterText(text, false);
    // The panel is opened before its pointer is fetched, and it belongs to the editor, unlike the
    // free-standing panel timed above.
    editor.showCorrectionPanel(true);
    TextCorrectionWidget *shown = editor.correctionPanel();
    const QList<TextCorrection> list = suggestions(text);
    const double listing = bench::medianMs(kRounds, [&] {
        shown->model()->setList(list);
        editor.markCorrections(list);
        // Handles the events queued by filling the list and marking the text, so that the repaints
        // they ask for fall within the measured time.
        QCoreApplication::processEvents();
        return shown->model()->rowCount() == kSuggestions && editor.isMarked();
    });
    report("1,000 suggestions listed and marked (goal: < 300)", listing, kRounds);
    return 0;
}
