/*
 * Exercises the process-wide message dispatcher: which ids it accepts, how a post delivered inside
 * the call differs from one that goes through the event loop, and what happens when receivers are
 * registered twice, destroyed or swapped in mid-delivery. Receiver objects log what reaches them
 * as Delivery records, and the tests read those logs. The tests share the one instance behind
 * bus(), so they take their registrations out again; an entry left behind would change the counts
 * and messages of later posts on the same id. Each ignoreMessage() comes before the call that
 * logs, and fails the test if its text never appears.
 */
#include "testmain.h"

#include <functional>

#include "common/clcustomevent.h"
#include "common/cmessagedispatcher.h"
#include "common/messageid.h"

namespace {
struct Delivery
{
    quint16 messageId = 0;
    QVariant payload;
    // Serves only to tell event objects apart. It is not owned and must not be dereferenced, since
    // the event may be gone once its delivery has returned.
    const QEvent *event = nullptr;
};

// A receiver as the writing window's widgets are: it acts on the
// dispatcher's event type and passes every event on to the base class.
class Receiver : public QObject
{
public:
    QVector<Delivery> deliveries;
    // Runs inside the delivery, so a test can change registrations while the dispatcher is still
    // walking its list. Empty unless a test sets it.
    std::function<void()> onMessage;

protected:
    void customEvent(QEvent *event) override
    {
        // customEvent() gets every event of a user type, and the static_cast below has no run-time
        // check, so the type must be compared first.
        if (event->type() == CLCustomEvent::kType) {
            const auto *message = static_cast<CLCustomEvent *>(event);
            // Logged before the hook runs, so the record exists even if the hook unregisters this
            // receiver.
            deliveries.append({message->messageId(), message->payload(), event});
            if (onMessage)
                onMessage();
        }
        QObject::customEvent(event);
    }
};
} // namespace

class TestMessageDispatcher : public QObject
{
    Q_OBJECT
private slots:
    void eventType();
    void idsBelowThousandAreRefused();
    void postWithoutReceivers();
    void synchronousDelivery();
    void duplicateRegistration();
    void deadReceiver();
    void asynchronousDelivery();
    void changesDuringDelivery();

private:
    CMessageDispatcher *bus() { return CMessageDispatcher::Instance(); }
};

void TestMessageDispatcher::eventType()
{
    // One above QEvent::User, which is 1000; Qt hands types from that value up to customEvent().
    QCOMPARE(int(CLCustomEvent::kType), 1001);
    const CLCustomEvent event(MsgFontSize, QStringLiteral("14"));
    QCOMPARE(event.type(), CLCustomEvent::kType);
    QCOMPARE(event.messageId(), quint16(1004));
    QCOMPARE(event.payload().toString(), QStringLiteral("14"));
    QCOMPARE(bus(), CMessageDispatcher::Instance());
}

void TestMessageDispatcher::idsBelowThousandAreRefused()
{
    Receiver receiver;
    // The refused registration stores nothing, which is why the post on 999 finds no receiver and
    // returns false.
    QTest::ignoreMessage(QtDebugMsg, "-------Register Message ID: 999 Is Invalid!-------");
    bus()->Register(999, &receiver);
    QTest::ignoreMessage(QtDebugMsg, "-------PostMessage Message ID: 999 Not Register!-------");
    QVERIFY(!bus()->PostRzMessage(999));
    QTest::ignoreMessage(QtDebugMsg, "-------UnRegister Message ID: 999 Is Invalid!-------");
    bus()->UnRegister(999, &receiver);

    // The limit is inclusive: 1000 is the lowest id that registers and delivers.
    bus()->Register(1000, &receiver);
    QVERIFY(bus()->PostRzMessage(1000, 7));
    QCOMPARE(receiver.deliveries.size(), 1);
    QCOMPARE(receiver.deliveries.at(0).payload.toInt(), 7);
    bus()->UnRegister(1000, &receiver);
    QVERIFY(receiver.deliveries.size() == 1);
}

void TestMessageDispatcher::postWithoutReceivers()
{
    QTest::ignoreMessage(QtDebugMsg, "-------PostMessage Message ID: 1008 Not Register!-------");
    QVERIFY(!bus()->PostRzMessage(1008, true));
    // The asynchronous post also reports a missing receiver at once, through its return value,
    // without waiting for the loop.
    QTest::ignoreMessage(QtDebugMsg, "-------PostMessage Message ID: 1008 Not Register!-------");
    QVERIFY(!bus()->PostRzMessageAsync(1008, true));

    Receiver receiver;
    bus()->Register(MsgHideRoyalty, &receiver);
    bus()->UnRegister(MsgHideRoyalty, &receiver);
    // Once its last receiver has left, an id answers just like one that never had any.
    QTest::ignoreMessage(QtDebugMsg, "-------PostMessage Message ID: 1023 Not Register!-------");
    QVERIFY(!bus()->PostRzMessage(MsgHideRoyalty, true));
    QTest::ignoreMessage(QtDebugMsg, "-------PostMessage Message ID: 1023 Not Register!-------");
    QVERIFY(!bus()->PostRzMessageAsync(MsgHideRoyalty, true));
    // Runs the loop so that an event queued by mistake would arrive before the log is checked.
    QCoreApplication::processEvents();
    QVERIFY(receiver.deliveries.isEmpty());

    // Unregistering an unknown id or a stranger changes nothing.
    bus()->UnRegister(MsgHideStatistics, &receiver);
    Receiver listener;
    Receiver stranger;
    bus()->Register(MsgHideStatistics, &listener);
    bus()->UnRegister(MsgHideStatistics, &stranger);
    QVERIFY(bus()->PostRzMessage(MsgHideStatistics, false));
    QCOMPARE(listener.deliveries.size(), 1);
    bus()->UnRegister(MsgHideStatistics, &listener);
}

void TestMessageDispatcher::synchronousDelivery()
{
    Receiver first;
    Receiver second;
    Receiver other;
    bus()->Register(MsgUndoAvailable, &first);
    bus()->Register(MsgUndoAvailable, &second);
    // Listens on a different id, to show that a post does not spill over.
    bus()->Register(MsgRedoAvailable, &other);

    QVERIFY(bus()->PostRzMessage(MsgUndoAvailable, true));
    // Delivered inside the call, to both receivers of the id only.
    QCOMPARE(first.deliveries.size(), 1);
    QCOMPARE(second.deliveries.size(), 1);
    QVERIFY(other.deliveries.isEmpty());
    QCOMPARE(first.deliveries.at(0).messageId, quint16(MsgUndoAvailable));
    QCOMPARE(first.deliveries.at(0).payload, QVariant(true));
    // One event object serves every receiver of a synchronous post.
    QCOMPARE(first.deliveries.at(0).event, second.deliveries.at(0).event);

    bus()->UnRegister(MsgUndoAvailable, &first);
    bus()->UnRegister(MsgUndoAvailable, &second);
    bus()->UnRegister(MsgRedoAvailable, &other);
}

void TestMessageDispatcher::duplicateRegistration()
{
    Receiver receiver;
    bus()->Register(MsgCopyCutEnabled, &receiver);
    bus()->Register(MsgCopyCutEnabled, &receiver);
    QVERIFY(bus()->PostRzMessage(MsgCopyCutEnabled, true));
    // Each registration is an entry of its own, so one post reaches the same receiver twice.
    QCOMPARE(receiver.deliveries.size(), 2);

    // Takes out one entry, not both: the next post adds a single delivery, 2 + 1 = 3.
    bus()->UnRegister(MsgCopyCutEnabled, &receiver);
    QVERIFY(bus()->PostRzMessage(MsgCopyCutEnabled, false));
    QCOMPARE(receiver.deliveries.size(), 3);

    bus()->UnRegister(MsgCopyCutEnabled, &receiver);
    QTest::ignoreMessage(QtDebugMsg, "-------PostMessage Message ID: 1101 Not Register!-------");
    QVERIFY(!bus()->PostRzMessage(MsgCopyCutEnabled, false));
}

void TestMessageDispatcher::deadReceiver()
{
    Receiver before;
    Receiver after;
    // On the heap, so that it can be destroyed while its entry still stands between two live ones.
    auto *dead = new Receiver;
    bus()->Register(MsgPasteEnabled, &before);
    bus()->Register(MsgPasteEnabled, dead);
    bus()->Register(MsgPasteEnabled, &after);
    delete dead;

    QTest::ignoreMessage(QtCriticalMsg, "-------The Reciver is NULL!-------");
    // The stale entry costs one critical message and is skipped; the receivers on both sides of it
    // are still served.
    QVERIFY(bus()->PostRzMessage(MsgPasteEnabled, true));
    QCOMPARE(before.deliveries.size(), 1);
    QCOMPARE(after.deliveries.size(), 1);

    QTest::ignoreMessage(QtCriticalMsg, "-------The Reciver is NULL!-------");
    QVERIFY(bus()->PostRzMessageAsync(MsgPasteEnabled, false));
    // "after" was registered last, so once its second event is in, "before" already has its own
    // and needs no waiting.
    QTRY_COMPARE(after.deliveries.size(), 2);
    QCOMPARE(before.deliveries.size(), 2);

    // A null receiver removes the entry whose object is gone.
    bus()->UnRegister(MsgPasteEnabled, nullptr);
    QVERIFY(bus()->PostRzMessage(MsgPasteEnabled, true));
    QCOMPARE(after.deliveries.size(), 3);

    bus()->UnRegister(MsgPasteEnabled, &before);
    bus()->UnRegister(MsgPasteEnabled, &after);
    QTest::ignoreMessage(QtDebugMsg, "-------PostMessage Message ID: 1102 Not Register!-------");
    QVERIFY(!bus()->PostRzMessage(MsgPasteEnabled, true));

    // Every entry dead: still a post that reports true.
    auto *gone = new Receiver;
    bus()->Register(MsgRedoAvailable, gone);
    delete gone;
    QTest::ignoreMessage(QtCriticalMsg, "-------The Reciver is NULL!-------");
    // True says that the id has entries, not that anyone received the message.
    QVERIFY(bus()->PostRzMessage(MsgRedoAvailable, true));
    // Clears the dead entry from the shared dispatcher; there is no live pointer left to name it
    // by.
    bus()->UnRegister(MsgRedoAvailable, nullptr);
}

void TestMessageDispatcher::asynchronousDelivery()
{
    Receiver first;
    Receiver second;
    bus()->Register(MsgFontColorChanged, &first);
    bus()->Register(MsgFontColorChanged, &second);

    QVERIFY(bus()->PostRzMessageAsync(MsgFontColorChanged, QStringLiteral("#101010")));
    QVERIFY(bus()->PostRzMessageAsync(MsgFontColorChanged, QString()));
    // Two posts to two receivers have queued four events, but none is handled until the loop runs.
    QVERIFY(first.deliveries.isEmpty());
    // QTRY_COMPARE keeps running the event loop until the count is reached or its time is up.
    QTRY_COMPARE(second.deliveries.size(), 2);
    QCOMPARE(first.deliveries.size(), 2);

    // In posting order, each receiver with an event of its own.
    QCOMPARE(first.deliveries.at(0).payload.toString(), QStringLiteral("#101010"));
    QCOMPARE(first.deliveries.at(1).payload.toString(), QString());
    QCOMPARE(second.deliveries.at(0).payload.toString(), QStringLiteral("#101010"));
    // Qt's queue owns and deletes each posted event, so receivers cannot share one. Both events
    // existed before the loop ran, so the addresses cannot match through reuse of memory.
    QVERIFY(first.deliveries.at(0).event != second.deliveries.at(0).event);

    // A receiver that is gone before the loop runs gets nothing and breaks nothing.
    auto *late = new Receiver;
    bus()->Register(MsgFontColorChanged, late);
    QVERIFY(bus()->PostRzMessageAsync(MsgFontColorChanged, QStringLiteral("red")));
    // The event is already queued at this point. Unregistering does not call it back; destroying
    // the object makes Qt drop the events still pending for it.
    bus()->UnRegister(MsgFontColorChanged, late);
    delete late;
    QTRY_COMPARE(first.deliveries.size(), 3);

    bus()->UnRegister(MsgFontColorChanged, &first);
    bus()->UnRegister(MsgFontColorChanged, &second);
}

void TestMessageDispatcher::changesDuringDelivery()
{
    Receiver first;
    Receiver second;
    Receiver joiner;
    bus()->Register(MsgFontsImported, &first);
    bus()->Register(MsgFontsImported, &second);

    // The first receiver leaves and brings another one in while handling the
    // message: the list is read anew at each position.
    first.onMessage = [&] {
        // Removing position 0 shifts "second" from 1 to 0, and "joiner" is then appended at 1, the
        // position the dispatcher visits next.
        bus()->UnRegister(MsgFontsImported, &first);
        bus()->Register(MsgFontsImported, &joiner);
    };
    QVERIFY(bus()->PostRzMessage(MsgFontsImported));
    QCOMPARE(first.deliveries.size(), 1);
    // "second" moved up to the place already delivered, "joiner" took the next.
    QCOMPARE(second.deliveries.size(), 0);
    QCOMPARE(joiner.deliveries.size(), 1);

    // "first" is no longer registered, so its hook stays quiet and the list holds still: "second"
    // gets its first message and "joiner" its second. It also needs no unregistering below.
    QVERIFY(bus()->PostRzMessage(MsgFontsImported));
    QCOMPARE(second.deliveries.size(), 1);
    QCOMPARE(joiner.deliveries.size(), 2);

    bus()->UnRegister(MsgFontsImported, &second);
    bus()->UnRegister(MsgFontsImported, &joiner);
}

QUILLORY_TEST_MAIN(TestMessageDispatcher)
#include "tst_messagedispatcher.moc"
