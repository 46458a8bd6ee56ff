// A small HTTP server on 127.0.0.1 for tests that need a remote page without the
// internet: it serves given bytes at given paths (everything else is 404) from a thread
// of its own, so that a test may block (poll screen grabs, wait for a child process)
// while it serves. Header-only, for tests that link Qt Network.
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QMetaObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace kov::test {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    std::future<quint16> ready = m_thread.port.get_future();
    m_thread.serve = [this](QTcpSocket* socket) { Serve(socket); };
    m_thread.start();
    m_port = ready.get();
  }
  ~LocalHttpServer() {
    m_thread.quit();
    m_thread.wait();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool IsListening() const { return m_port != 0; }
  quint16 Port() const { return m_port; }
  // "http://127.0.0.1:port" + path.
  QString Url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

  // Serves `body` at `path` ("/page.html") from now on.
  void Put(const QByteArray& path, QByteArray body, QByteArray contentType = "text/html; charset=utf-8") {
    std::lock_guard lock(m_mutex);
    m_files[path] = {std::move(body), std::move(contentType)};
  }
  // Requests for `path` get no answer, as from a server that hangs.
  void Hold(const QByteArray& path) {
    std::lock_guard lock(m_mutex);
    m_held.insert(path);
  }
  // How many requests named `path` so far.
  int Requests(const QByteArray& path) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_requests.find(path);
    return it == m_requests.end() ? 0 : it->second;
  }

 private:
  // Listens and serves from its own event loop.
  class ServerThread : public QThread {
   public:
    std::promise<quint16> port;
    std::function<void(QTcpSocket*)> serve;

   protected:
    void run() override {
      QTcpServer server;
      if (!server.listen(QHostAddress::LocalHost, 0)) {
        port.set_value(0);
        return;
      }
      QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket* socket = server.nextPendingConnection()) serve(socket);
      });
      port.set_value(server.serverPort());
      exec();
    }
  };

  struct File {
    QByteArray body;
    QByteArray contentType;
  };

  void Serve(QTcpSocket* socket) {
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      *request += socket->readAll();
      if (!request->contains("\r\n\r\n")) return;
      // "GET /path HTTP/1.1"
      const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
      QByteArray path = words.size() >= 2 ? words[1] : QByteArray();
      if (const qsizetype query = path.indexOf('?'); query >= 0) path.truncate(query);
      File file;
      bool found = false;
      {
        std::lock_guard lock(m_mutex);
        ++m_requests[path];
        if (m_held.count(path)) return;
        const auto it = m_files.find(path);
        if (it != m_files.end()) {
          file = it->second;
          found = true;
        }
      }
      QByteArray response = found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
      if (!found) file = {"not found", "text/plain"};
      response += "Content-Type: " + file.contentType + "\r\n";
      response += "Content-Length: " + QByteArray::number(file.body.size()) + "\r\n";
      response += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
      response += file.body;
      request->clear();
      socket->write(response);
      socket->disconnectFromHost();
    });
  }

  ServerThread m_thread;
  quint16 m_port = 0;
  mutable std::mutex m_mutex;
  std::map<QByteArray, File> m_files;
  std::map<QByteArray, int> m_requests;
  std::set<QByteArray> m_held;
};

}  // namespace kov::test
