// The session-bus bridge over QtDBus: calls arrive on the bus's thread and are handed to the main
// thread, which asks the bus whose they are and queues those of the program's own user as Apple
// events; the reply goes out when the loop has handled one.
#include "Platform/ScriptBridge.h"

#include "Platform/MacRoman.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QMetaObject>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

AEDesc FromVariant(const QVariant& value);

AEDesc TextDesc(const QString& text) {
    return AEMakeText(text.toStdString(), typeUnicodeText);
}

AEDesc FromArgument(const QDBusArgument& arg) {
    switch (arg.currentType()) {
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        arg >> inner;
        return FromVariant(inner.variant());
    }
    case QDBusArgument::ArrayType: {
        if (arg.currentSignature() == QLatin1String("ay")) {
            QByteArray bytes;
            arg >> bytes;
            return AEMakeDesc(FOUR_CHAR("data"), bytes.constData(), size_t(bytes.size()));
        }
        AEDesc list = AEMakeList();
        arg.beginArray();
        while (!arg.atEnd())
            AEPutDesc(&list, FromArgument(arg));
        arg.endArray();
        return list;
    }
    case QDBusArgument::MapType: {
        AEDesc record = AEMakeRecord();
        arg.beginMap();
        while (!arg.atEnd()) {
            arg.beginMapEntry();
            QString key;
            arg >> key;
            AEDesc value = FromArgument(arg);
            arg.endMapEntry();
            AEPutKeyDesc(&record, TextFourChar(key.toStdString()), value);
        }
        arg.endMap();
        return record;
    }
    case QDBusArgument::StructureType: {
        arg.beginStructure();
        QString type;
        arg >> type;
        AEDesc value = arg.atEnd() ? AEDesc() : FromArgument(arg);
        while (!arg.atEnd()) {
            QVariant skipped;
            arg >> skipped;
        }
        arg.endStructure();
        const DescType t = TextFourChar(type.toStdString());
        if (t == typeNull) return AEDesc();
        if (value.kind == AEDescKind::record || value.kind == AEDescKind::list) {
            value.descriptorType = t;
            return value;
        }
        if (t == typeQDRectangle || t == typeQDPoint) return value; // given as a list, turned below
        std::string text = AEDescText(value);
        if (value.descriptorType == typeUnicodeText) {
            if (t == typeChar || t == typeStyledText) return AEMakeText(UTF8ToMacRoman(text), t);
            if (t == typeUnicodeText || t == typeFSS || t == typeAlias) return AEMakeText(text, t);
            return AEMakeType(t, TextFourChar(text));
        }
        value.descriptorType = t;
        return value;
    }
    case QDBusArgument::BasicType:
    default:
        return FromVariant(arg.asVariant());
    }
}

// Rectangles and points come as lists of numbers: packed as the program keeps them.
AEDesc PackShorts(const AEDesc& list, DescType type, size_t count) {
    if (list.kind != AEDescKind::list || list.items.size() != count) return list;
    SInt16 shorts[4] = {};
    for (size_t i = 0; i < count; ++i) {
        SInt32 v = 0;
        if (!AEDescLong(list.items[i], &v)) return list;
        shorts[i] = SInt16(v);
    }
    return AEMakeDesc(type, shorts, count * sizeof(SInt16));
}

AEDesc FromVariant(const QVariant& value) {
    const int type = value.metaType().id();
    if (type == qMetaTypeId<QDBusArgument>()) {
        AEDesc d = FromArgument(qvariant_cast<QDBusArgument>(value));
        return d;
    }
    if (type == qMetaTypeId<QDBusVariant>()) return FromVariant(qvariant_cast<QDBusVariant>(value).variant());
    switch (type) {
    case QMetaType::QString:
        return TextDesc(value.toString());
    case QMetaType::Bool:
        return AEMakeBoolean(value.toBool());
    case QMetaType::Double:
        return
            [](double d) { return AEMakeDesc(typeIEEE64BitFloatingPoint, &d, sizeof d); }(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return AEMakeLong(SInt32(value.toLongLong()));
    case QMetaType::QByteArray: {
        QByteArray bytes = value.toByteArray();
        return AEMakeDesc(FOUR_CHAR("data"), bytes.constData(), size_t(bytes.size()));
    }
    case QMetaType::QStringList: {
        AEDesc list = AEMakeList();
        for (const QString& s : value.toStringList())
            AEPutDesc(&list, TextDesc(s));
        return list;
    }
    case QMetaType::QVariantList: {
        AEDesc list = AEMakeList();
        for (const QVariant& v : value.toList())
            AEPutDesc(&list, FromVariant(v));
        return list;
    }
    case QMetaType::QVariantMap: {
        AEDesc record = AEMakeRecord();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            AEPutKeyDesc(&record, TextFourChar(it.key().toStdString()), FromVariant(it.value()));
        return record;
    }
    default:
        return AEDesc();
    }
}

// After the whole value is read, rectangles and points given as lists are packed, at every depth.
void PackGeometry(AEDesc* d) {
    if (d->descriptorType == typeQDRectangle) *d = PackShorts(*d, typeQDRectangle, 4);
    if (d->descriptorType == typeQDPoint) *d = PackShorts(*d, typeQDPoint, 2);
    for (AEDesc& item : d->items)
        PackGeometry(&item);
}

QVariant Typed(DescType type, const QVariant& inner) {
    QDBusArgument arg;
    arg.beginStructure();
    arg << QString::fromStdString(FourCharText(type)) << QDBusVariant(inner);
    arg.endStructure();
    return QVariant::fromValue(arg);
}

QVariant ToVariant(const AEDesc& d) {
    const DescType t = d.descriptorType;
    if (d.kind == AEDescKind::list) {
        QVariantList list;
        for (const AEDesc& item : d.items)
            list << ToVariant(item); // a list goes out as av: each item becomes a variant by itself
        return list;
    }
    if (d.kind == AEDescKind::record) {
        QVariantMap map;
        for (size_t i = 0; i < d.keys.size() && i < d.items.size(); ++i)
            map.insert(QString::fromStdString(FourCharText(d.keys[i])), ToVariant(d.items[i]));
        if (t == typeAERecord) return map;
        return Typed(t, map);
    }
    const std::string text = AEDescText(d);
    SInt32 l = 0;
    switch (t) {
    case typeNull:
        return Typed(t, QString());
    case typeUnicodeText:
        return QString::fromStdString(text);
    case typeChar:
    case typeStyledText:
        return QString::fromStdString(MacRomanToUTF8(text));
    case typeFSS:
    case typeAlias:
        return Typed(t, QString::fromStdString(text));
    case typeSInt32:
        if (AEDescLong(d, &l)) return int(l);
        break;
    case typeSInt16:
        if (d.data.size() == 2) {
            SInt16 s;
            std::memcpy(&s, d.data.data(), 2);
            return int(s);
        }
        break;
    case typeIEEE64BitFloatingPoint:
        if (d.data.size() == 8) {
            double v;
            std::memcpy(&v, d.data.data(), 8);
            return v;
        }
        break;
    case typeBoolean:
        if (d.data.size() == 1) return bool(d.data[0] != 0);
        break;
    case typeQDRectangle:
    case typeQDPoint:
        if (d.data.size() == (t == typeQDRectangle ? 8u : 4u)) {
            QVariantList shorts;
            for (size_t i = 0; i + 1 < d.data.size(); i += 2) {
                SInt16 s;
                std::memcpy(&s, d.data.data() + i, 2);
                shorts << int(s);
            }
            return Typed(t, shorts);
        }
        break;
    default:
        break;
    }
    FourCharCode code = 0;
    if (AEDescCode(d, &code)) return Typed(t, QString::fromStdString(FourCharText(code)));
    return Typed(t, QByteArray(reinterpret_cast<const char*>(d.data.data()), qsizetype(d.data.size())));
}

const char kIntrospection[] = R"(<interface name="org.draftwerk.Scripting">
  <method name="Send">
    <arg name="eventClass" type="s" direction="in"/>
    <arg name="eventID" type="s" direction="in"/>
    <arg name="parameters" type="a{sv}" direction="in"/>
    <arg name="error" type="i" direction="out"/>
    <arg name="result" type="v" direction="out"/>
  </method>
</interface>
)";

class Bridge;
Bridge* gBridge = nullptr;

// A bus that does not answer within this long is taken as one that cannot tell who calls.
constexpr int kBusTimeout = 5000;

using Clock = std::chrono::steady_clock;
// How long a caller on the bus waits for a reply unless it asks otherwise (the bus libraries' default):
// a call that waited longer before its turn came has nobody left to tell what it did.
constexpr auto kCallerPatience = std::chrono::seconds(25);
// A call taken up sooner than this after it arrived has its caller still there: no caller gives up
// sooner, and asking the bus each time would slow a batch down.
constexpr auto kTakenAtOnce = std::chrono::milliseconds(500);

// A question to the bus itself about one of its names: GetConnectionUnixUser, NameHasOwner.
QDBusMessage BusQuestion(const char* member, const QString& busName) {
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(member));
    question << busName;
    return question;
}

// Whether the bus's answer names the user the program runs as. A caller that logged in without a
// name (an anonymous login on a TCP bus) has none, and is nobody's.
bool IsOwnUser(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage || answer.signature() != QLatin1String("u")) return false;
    return answer.arguments().value(0).toUInt() == uint(geteuid());
}

class Bridge : public QDBusVirtualObject {
  public:
    Bridge(ScriptBridgeHandler handler, const QString& name) : handler_(handler), name_(name) {}

    QString introspect(const QString& path) const override {
        return path == QLatin1String(kScriptBridgePath) ? QString::fromLatin1(kIntrospection) : QString();
    }

    // Runs on the bus's thread: only the hand-over to the main thread happens here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String(kScriptBridgeInterface) ||
            message.member() != QLatin1String("Send"))
            return false;
        message.setDelayedReply(true);
        QDBusMessage copy = message;
        QString connectionName = connection.name();
        // Counted from here: the main thread may be busy for a while before it sees the call.
        const Clock::time_point arrived = Clock::now();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [copy, connectionName, arrived] { Arrive(copy, connectionName, arrived); }, Qt::QueuedConnection);
        return true;
    }

    // The bus names the unix user of every caller: a call of any other user than the program's is
    // refused before anything of it is read.
    static void Arrive(const QDBusMessage& message, const QString& connectionName,
                       Clock::time_point arrived) {
        if (gBridge == nullptr) return;
        QDBusConnection connection(connectionName);
        QDBusPendingCall asked =
            connection.asyncCall(BusQuestion("GetConnectionUnixUser", message.service()), kBusTimeout);
        auto* watcher = new QDBusPendingCallWatcher(asked, QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                         [message, connectionName, arrived](QDBusPendingCallWatcher* answered) {
                             answered->deleteLater();
                             QDBusConnection connection(connectionName);
                             const QDBusMessage answer = answered->reply();
                             if (gBridge == nullptr || !IsOwnUser(answer)) {
                                 connection.send(message.createErrorReply(
                                     QDBusError::AccessDenied,
                                     QStringLiteral("Draftwerk answers only the user it runs as")));
                                 return;
                             }
                             Take(message, connectionName, arrived);
                         });
    }

    static void Take(const QDBusMessage& message, const QString& connectionName, Clock::time_point arrived) {
        QDBusConnection connection(connectionName);
        const QList<QVariant> args = message.arguments();
        if (message.signature() != QLatin1String("ssa{sv}") || args.size() != 3) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                     QStringLiteral("Send takes (s, s, a{sv})")));
            return;
        }
        const std::string eventClass = args[0].toString().toStdString();
        const std::string eventID = args[1].toString().toStdString();
        if (eventClass.size() != 4 || eventID.size() != 4) {
            connection.send(message.createErrorReply(
                QDBusError::InvalidArgs, QStringLiteral("class and id are four characters each")));
            return;
        }
        AEDesc parameters = FromVariant(args[2]);
        if (parameters.kind != AEDescKind::record) parameters = AEMakeRecord();
        PackGeometry(&parameters);
        const UInt32 call = ++gBridge->lastCall_;
        gBridge->waiting_.emplace(call, Waiting{message, connectionName, arrived});
        gBridge->handler_(call, TextFourChar(eventClass), TextFourChar(eventID), parameters);
    }

    void Reply(UInt32 call, SInt32 error, const AEDesc& result) {
        auto it = waiting_.find(call);
        if (it == waiting_.end()) return;
        QDBusConnection connection(it->second.connection);
        QDBusMessage reply = it->second.message.createReply(
            QVariantList{int(error), QVariant::fromValue(QDBusVariant(ToVariant(result)))});
        connection.send(reply);
        waiting_.erase(it);
    }

    bool Awaited(UInt32 call) {
        auto it = waiting_.find(call);
        if (it == waiting_.end()) return false;
        const Clock::duration waited = Clock::now() - it->second.arrived;
        if (waited < kTakenAtOnce) return true;
        if (waited > kCallerPatience) {
            Reply(call, errAETimeout, AEDesc());
            return false;
        }
        // A caller that gave up and ended (gdbus, dbus-send) has left the bus. Asked without letting
        // anything else run meanwhile.
        QDBusConnection connection(it->second.connection);
        const QDBusMessage answer = connection.call(BusQuestion("NameHasOwner", it->second.message.service()),
                                                    QDBus::Block, kBusTimeout);
        if (answer.type() == QDBusMessage::ReplyMessage && answer.signature() == QLatin1String("b") &&
            !answer.arguments().value(0).toBool()) {
            waiting_.erase(it);
            return false;
        }
        return true;
    }

    QString Name() const { return name_; }

  private:
    struct Waiting {
        QDBusMessage message;
        QString connection;
        Clock::time_point arrived;
    };
    ScriptBridgeHandler handler_;
    QString name_;
    UInt32 lastCall_ = 0;
    std::map<UInt32, Waiting> waiting_;
};

} // namespace

// A connection of its own, made when the bridge starts, so it finds the session bus the environment
// names at that moment; a new name each time, since Qt forgets a closed one only when unused.
QString gConnectionName;
int gConnectionCount = 0;

Boolean StartScriptBridge(ScriptBridgeHandler handler) {
    if (gBridge != nullptr) return true;
    if (handler == nullptr || QCoreApplication::instance() == nullptr) return false;
    const QString connectionName = QStringLiteral("draftwerk-scripting-%1").arg(++gConnectionCount);
    // The session's bus as the environment names it, else the user's bus of the runtime folder; never
    // a bus started for the occasion (autolaunch), which would outlive the program.
    QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))) return false;
        address = QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(connectionName);
        return false;
    }
    // Callers are told apart by the unix user the bus names for them: a bus that cannot name ours
    // as the one we run as cannot name callers either, and gets no bridge.
    if (!IsOwnUser(
            bus.call(BusQuestion("GetConnectionUnixUser", bus.baseService()), QDBus::Block, kBusTimeout))) {
        std::fprintf(stderr,
                     "Draftwerk: the session bus %s cannot tell which user calls; no script reaches the "
                     "program over it\n",
                     address.toLocal8Bit().constData());
        QDBusConnection::disconnectFromBus(connectionName);
        return false;
    }
    QString name = QString::fromLatin1(kScriptBridgeDefaultName);
    if (!bus.registerService(name)) {
        // Another copy of the program serves the plain name.
        name += QStringLiteral(".pid%1").arg(qint64(getpid()));
        if (!bus.registerService(name)) {
            QDBusConnection::disconnectFromBus(connectionName);
            return false;
        }
    }
    auto* bridge = new Bridge(handler, name);
    if (!bus.registerVirtualObject(QString::fromLatin1(kScriptBridgePath), bridge)) {
        bus.unregisterService(name);
        QDBusConnection::disconnectFromBus(connectionName);
        delete bridge;
        return false;
    }
    gBridge = bridge;
    gConnectionName = connectionName;
    return true;
}

void StopScriptBridge() {
    if (gBridge == nullptr) return;
    const QString connectionName = gConnectionName;
    QDBusConnection bus(connectionName);
    bus.unregisterObject(QString::fromLatin1(kScriptBridgePath));
    bus.unregisterService(gBridge->Name());
    QDBusConnection::disconnectFromBus(connectionName);
    delete gBridge;
    gBridge = nullptr;
}

std::string ScriptBridgeBusName() {
    return gBridge != nullptr ? gBridge->Name().toStdString() : std::string();
}

void ScriptBridgeReply(UInt32 call, SInt32 error, const AEDesc& result) {
    if (gBridge != nullptr) gBridge->Reply(call, error, result);
}

Boolean ScriptBridgeCallAwaited(UInt32 call) {
    return gBridge != nullptr && gBridge->Awaited(call);
}
