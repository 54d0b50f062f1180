/*
 * Sends one blocking call over the session bus and turns anything but a proper reply into false.
 */
#include "app/foldertree/FileManager.h"

#ifdef VELMOR_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

namespace velmor::app {

bool CallFileManager([[maybe_unused]] const char* method, [[maybe_unused]] const QUrl& url) {
#ifdef VELMOR_HAVE_DBUS
    // A file manager that hangs must not hold the window for long.
    constexpr int kTimeoutMs = 3000;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // Tested left to right: interface() is asked about the service only once it is known not to be
    // null.
    if (!bus.isConnected() || bus.interface() == nullptr ||
        !bus.interface()->isServiceRegistered(service).value()) {
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                       service, QString::fromLatin1(method));
    // The interface's methods take a list of URIs and a startup id, in that order.
    call << QStringList{url.toString()} << QString();
    // A timeout comes back as an error message, whose type is not ReplyMessage, so it counts as no
    // answer.
    return bus.call(call, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
#else
    return false;
#endif
}

}  // namespace velmor::app
