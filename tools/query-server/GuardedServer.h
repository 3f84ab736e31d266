#pragma once
// The HTTP library's server with two guards that it lacks.
//  - Every request must arrive whole within a time limit from its first byte. The server has a
//    few worker threads; without the limit, clients that trickle a header line every couple of
//    seconds hold every thread and an ordinary request gets no answer.
//  - A request with neither a length nor chunked coding has no body, as HTTP/1.1 says. The
//    library would otherwise read a POST without a length until its read time-out and only
//    then answer.
// Connections are otherwise served as the library serves them: kept open for the next request
// up to the keep-alive count and time-out, read and write time-outs per call.
#include <httplib.h>

#include <chrono>

namespace query_server {

class GuardedServer : public httplib::Server {
  public:
    explicit GuardedServer(std::chrono::milliseconds requestLimit);

    // After binding: lets the kernel queue this many connections before they are accepted. The
    // library listens with a queue of 5, and connections past it that arrive together are
    // dropped quietly and only get through on the client's retries, seconds later.
    void widenBacklog(int connections);

  private:
    bool process_and_close_socket(socket_t sock) override;

    std::chrono::milliseconds requestLimit_;
};

}  // namespace query_server
