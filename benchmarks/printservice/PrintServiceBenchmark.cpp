// 1,000 synchronous getFeederInfoList calls of the client against a loopback
// server, as a ratio to the same 1,000 POSTs made with bare libcurl (a new
// easy handle per POST, as the client makes a new binding per call).
#include "platform/Log.h"
#include "printservice/VornWebServiceClient.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

// Compares the web service client with bare libcurl, both posting the same kind of request to a
// small server that runs on a thread of this process. Two benchmarks time each side by itself, and
// a third alternates them call by call and adds the times to g_client and g_bare. After the runs
// main prints one ratio from the reporter's times and another from those sums. The server starts
// when a benchmark first asks for its port and lives until the process exits.
constexpr int kCalls = 1000;

// A minimal HTTP server on loopback: reads one request, answers the fixture,
// closes. Serial, so it costs both sides the same.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string answer)
    {
        std::ostringstream head;
        // Content-Length must be the byte count of the answer, as it tells the receiver where the
        // body ends.
        head << "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
             << answer.size() << "\r\nConnection: close\r\n\r\n";
        m_response = head.str() + answer;
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The zeroed address leaves the port at 0, so the system picks a free one; getsockname
        // below reads back which.
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_fd, 64);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, when the response and the listening socket are ready for serve to use.
        // Connections made before the first accept wait in the listen queue.
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        // Set before the shutdown, so that serve finds the flag when its blocked accept returns.
        // The join then waits for the loop to end before the members go.
        m_stop = true;
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }
    int port() const { return m_port; }

private:
    void serve()
    {
        while (!m_stop) {
            const int client = accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            // Stays at npos until the blank line after the headers has arrived, so the loop keeps
            // reading; after that it holds the full length of the request.
            std::size_t need = std::string::npos;
            while (request.size() < need) {
                const ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
                const auto end = request.find("\r\n\r\n");
                if (end != std::string::npos && need == std::string::npos) {
                    const auto cl = request.find("Content-Length: ");
                    // The label is 16 characters long, so the number starts at cl + 16, and stoul
                    // stops at the line end. With the headers ending at 180 and a length of 500,
                    // need becomes 180 + 4 + 500 = 684. Without the header the body counts as
                    // empty.
                    const std::size_t length
                        = cl == std::string::npos ? 0 : std::stoul(request.substr(cl + 16));
                    need = end + 4 + length;
                }
            }
            std::size_t sent = 0;
            // write may take only part of the data, so the rest is sent in further rounds.
            while (sent < m_response.size()) {
                const ssize_t n = write(client, m_response.data() + sent, m_response.size() - sent);
                if (n <= 0)
                    break;
                sent += static_cast<std::size_t>(n);
            }
            // One request per connection, as the Connection: close header announces, so both sides
            // pay for a new connection on each call.
            close(client);
        }
    }

    std::string m_response;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

std::string fixture()
{
    std::ifstream in(
        std::string(VORN_TEST_DATA_DIR) + "/printservice/getFeederInfoList.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

LoopbackServer& server()
{
    static LoopbackServer instance(fixture());
    return instance;
}

// Reports everything as consumed, since a smaller count makes libcurl abort the transfer. Without
// a callback the body would go to standard output.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

bool barePost(const std::string& url, const std::string& body)
{
    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Makes the request a POST. libcurl keeps only the pointer, so body has to live until the
    // transfer is done.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    // True means that the transfer completed; the HTTP status is not examined.
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    // The handle refers to this list during the transfer, so it is freed only afterwards.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return ok;
}

struct Clock {
    double real = 0;
    double cpu = 0;
};

// Both readings are in seconds: 12 s and 500000000 ns give 12.5. The CPU clock covers the calling
// thread alone, so the server thread's work shows up in the real time but not in the CPU time.
Clock now()
{
    timespec real {}, cpu {};
    clock_gettime(CLOCK_MONOTONIC, &real);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return { real.tv_sec + real.tv_nsec * 1e-9, cpu.tv_sec + cpu.tv_nsec * 1e-9 };
}

// Running sums over all interleaved calls, kept outside the benchmark so that main can print them
// after the runs.
Clock g_client, g_bare;

// Client and bare calls alternate, so that a change in the machine's load
// while the benchmark runs weighs on both sides alike.
void BM_InterleavedRatio(benchmark::State& state)
{
    vorn::VornWebServiceClient client;
    client.setPort(server().port());
    client.setHostApplicationName("bench");
    // Built once before the loop, so the bare side is not charged for composing the request.
    const std::string body = vorn::VornPrintService_getFeederInfoList {}.soapBody();
    const std::string url = "http://127.0.0.1:" + std::to_string(server().port());
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            const Clock a = now();
            auto list = client.getFeederInfoList("127.0.0.1");
            // One reading ends the client's interval and starts the bare one, leaving no gap
            // between them.
            const Clock b = now();
            const bool ok = barePost(url, body);
            const Clock c = now();
            // Checked after the last reading, so the test is in neither interval. The fixture is
            // expected to yield three entries.
            if (!list || list->size() != 3 || !ok)
                state.SkipWithError("unexpected answer");
            g_client.real += b.real - a.real;
            g_client.cpu += b.cpu - a.cpu;
            g_bare.real += c.real - b.real;
            g_bare.cpu += c.cpu - b.cpu;
        }
    }
    // For example, 3.6 s against 3.0 s gives 1.2.
    state.counters["ratio_real"] = g_client.real / g_bare.real;
    state.counters["ratio_cpu"] = g_client.cpu / g_bare.cpu;
}

void BM_ClientGetFeederInfoList(benchmark::State& state)
{
    vorn::VornWebServiceClient client;
    client.setPort(server().port());
    client.setHostApplicationName("bench");
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            auto list = client.getFeederInfoList("127.0.0.1");
            if (!list || list->size() != 3)
                state.SkipWithError("unexpected answer");
            benchmark::DoNotOptimize(list);
        }
    }
}

void BM_BareCurlPost(benchmark::State& state)
{
    vorn::VornPrintService_getFeederInfoList request;
    const std::string body = request.soapBody();
    const std::string url = "http://127.0.0.1:" + std::to_string(server().port());
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            if (!barePost(url, body))
                state.SkipWithError("POST failed");
        }
    }
}

// The fixed count adds /iterations:3 to the run names, and main looks the times up under those
// full names, so a change here must be made there too. Each iteration makes kCalls calls, which
// gives 3000 per benchmark.
BENCHMARK(BM_ClientGetFeederInfoList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareCurlPost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InterleavedRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns 0 for a benchmark that did not run, which main takes as a reason to print no ratio.
    double seconds(const std::string& name) const
    {
        auto it = m_seconds.find(name);
        return it == m_seconds.end() ? 0 : it->second;
    }

private:
    // Times are in the unit each benchmark was registered with, here milliseconds for all three;
    // the unit cancels out in the ratio.
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv)
{
    vorn::Log::setSink([](std::string_view) {});
    // Done while the process has no server thread and no curl handle yet, because global
    // initialisation is not thread-safe in every libcurl build.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double client = reporter.seconds("BM_ClientGetFeederInfoList/iterations:3");
    const double bare = reporter.seconds("BM_BareCurlPost/iterations:3");
    if (client > 0 && bare > 0)
        std::printf("client / bare libcurl for %d calls, separate runs: %.3f\n", kCalls, client / bare);
    // The sums stay at zero when a filter leaves the interleaved benchmark out, and then there is
    // nothing to divide.
    if (g_bare.real > 0 && g_bare.cpu > 0)
        std::printf("client / bare libcurl for %d calls, interleaved: %.3f real, %.3f CPU (target <= 1.3)\n",
            kCalls, g_client.real / g_bare.real, g_client.cpu / g_bare.cpu);
    benchmark::Shutdown();
    return 0;
}
