/*
 * Lets a second start pass its list of paths to the running instance over a Unix domain socket,
 * with a file lock deciding which process is first. On the sending side deliverHandOff blocks: it
 * connects, writes one message and waits for a one-byte answer. On the receiving side
 * HandOffServer works from the event loop, gathering bytes per connection in m_buffers until they
 * decode, then calling the handler and answering. The lock must be held before listen, which
 * removes the socket file.
 */
#include "app/single_instance.h"

#include "core/handoff.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kIdleTimeoutMs = 5000;

// The kernel supplies the peer's credentials, not the peer itself. If they cannot be read, the
// connection counts as another user's.
bool samePeerUser(qintptr fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

// A connected AF_UNIX stream socket, or -1.
int connectTo(const QString &socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un addr{};
    // A path as long as the array is refused too, since one byte must remain for the closing zero
    // that addr{} provides.
    if (path.size() >= qsizetype(sizeof addr.sun_path))
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // send may take only part: of 10 bytes it may accept 6, and the next turn sends 4 from
        // offset 6. MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool waitForAck(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // The time left is computed anew on each turn, so interrupted polls do not lengthen the
        // wait.
        const int left = timeoutMs - int(timer.elapsed());
        if (left <= 0)
            return false;
        const int r = poll(&p, 1, left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        char reply = 0;
        // A peer that closes without answering makes recv return 0, which counts as no
        // acknowledgement.
        const ssize_t n = ::recv(fd, &reply, 1, 0);
        return n == 1 && reply == kHandOffAck;
    }
}

} // namespace

InstanceNames InstanceNames::forIdentifier(const QString &identifier)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return {dir + u'/' + identifier + QStringLiteral(".lock"), dir + u'/' + identifier};
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool InstanceLock::tryAcquire(const QString &path)
{
    if (m_fd >= 0)
        return true;
    // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited one would
    // keep the lock held after this process ends.
    const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes a held lock fail at once, leaving the waiting to deliverHandOff.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

HandOffResult deliverHandOff(const InstanceNames &names, InstanceLock &lock, const QString &list,
                             int retryMs, int ackTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const int fd = connectTo(names.socketPath);
        if (fd >= 0) {
            // Once connected there is no second try: the instance may have handled the list
            // although its answer was lost, and sending again could repeat it.
            const bool ok = writeAll(fd, encodeHandOffMessage(list)) && waitForAck(fd, ackTimeoutMs);
            close(fd);
            return ok ? HandOffResult::Delivered : HandOffResult::NoInstance;
        }
        if (lock.tryAcquire(names.lockPath))
            return HandOffResult::BecameFirst;
        // Checked after the attempts, so even a retryMs of 0 gives one connection and one try at
        // the lock.
        if (timer.elapsed() >= retryMs)
            return HandOffResult::NoInstance;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

HandOffServer::HandOffServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandOffServer::acceptConnections);
}

HandOffServer::~HandOffServer() = default;

bool HandOffServer::listen(const QString &socketPath)
{
    // The caller holds the instance lock, so a socket file left here is stale.
    QLocalServer::removeServer(socketPath);
    return m_server->listen(socketPath);
}

void HandOffServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!samePeerUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // An entry in m_buffers marks a connection whose message is not complete yet; readFrom
        // ignores sockets without one.
        m_buffers.insert(socket, {});
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, &QLocalSocket::abort);
        // Incoming data does not restart the timer, so the whole message has to arrive within this
        // time.
        idle->start(kIdleTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void HandOffServer::readFrom(QLocalSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->append(socket->readAll());
    bool malformed = false;
    const std::optional<QString> list = decodeHandOffMessage(*it, &malformed);
    // The message is still incomplete: the bytes stay in the buffer until the next readyRead.
    if (!list && !malformed)
        return;
    // Removed before the handler runs, so bytes arriving during its dialog cannot start it a
    // second time.
    m_buffers.erase(it);
    if (!list) {
        socket->abort();
        return;
    }
    // Without this, a handler that runs an event loop for longer than the timeout would have its
    // connection aborted before the answer.
    if (auto *idle = socket->findChild<QTimer *>())
        idle->stop();
    // The handler may run a modal dialog; the sender may give up meanwhile.
    const QPointer<QLocalSocket> guard(socket);
    m_handler(cutHandOffList(*list));
    if (!guard)
        return;
    // Sent only after the handler has returned, since the sender takes this byte to mean that the
    // list was handled.
    socket->write(&kHandOffAck, 1);
    socket->flush();
    socket->disconnectFromServer();
}
