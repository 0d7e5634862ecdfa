// A session manager of the tests' own, as a desktop's is to the programs of a session (XSMP over
// ICE, the server side of libSM): it listens on a socket in the folder given as its argument, and
// the program that finds its address in SESSION_MANAGER registers with it. The test drives it
// through its standard input, one request a line, and reads what happened on its standard output,
// one event a line:
//   listening <address>       once it serves (the value of SESSION_MANAGER)
//   registered                a client registered
//   interaction-asked         the client asked to interact with the user (to ask a question)
//   save-done <0|1>           the client's save is done (failed or succeeded)
//   die-sent                  Die went to the client
//   shutdown-cancelled-sent   ShutdownCancelled went to the client
//   closed                    the client closed its connection (or the connection broke)
// The requests, to the client last registered, as a desktop's logout sends them:
//   shutdown             SaveYourself (global, shutdown, any interaction), then Die once done
//   checkpoint-shutdown  SaveYourself (both, shutdown, any interaction), then Die once done
//   immediate            Die at once
//   cancelled            SaveYourself (both, shutdown, any interaction), then ShutdownCancelled
//   checkpoint           SaveYourself (local, no shutdown, no interaction), then SaveComplete: once
//                        its save-done is read, the client has read every request before it
//   quit                 the manager ends (so does it at the end of its input)
// An interaction asked for is granted (the client may ask its question), and told.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

enum class After { Nothing, Die, Cancel, Complete };

SmsConn g_client = nullptr;
After g_after = After::Nothing;
bool g_closed = false;

void tell(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

Bool acceptAnyHost(char*) {
    return True;
}

// A client that ends without closing its connection is told as closed, never ends the manager.
void ignoreBrokenConnection(IceConn) {}

Status registerClient(SmsConn conn, SmPointer, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(conn);
    const Status replied = SmsRegisterClientReply(conn, id);
    std::free(id);
    g_client = conn;
    g_closed = false;
    tell("registered");
    return replied;
}

void interactRequest(SmsConn conn, SmPointer, int) {
    tell("interaction-asked");
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) {}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn conn, SmPointer, Bool success) {
    tell(std::string("save-done ") + (success ? "1" : "0"));
    const After after = g_after;
    g_after = After::Nothing;
    if (after == After::Die) {
        SmsDie(conn);
        tell("die-sent");
    } else if (after == After::Cancel) {
        SmsShutdownCancelled(conn);
        tell("shutdown-cancelled-sent");
    } else if (after == After::Complete) {
        SmsSaveComplete(conn);
    }
}

void closeConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    if (conn == g_client) {
        g_client = nullptr;
    }
    g_closed = true;
    tell("closed");
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i) {
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
    }
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = &registerClient;
    callbacks->interact_request.callback = &interactRequest;
    callbacks->interact_done.callback = &interactDone;
    callbacks->save_yourself_request.callback = &saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = &saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = &saveYourselfDone;
    callbacks->close_connection.callback = &closeConnection;
    callbacks->set_properties.callback = &setProperties;
    callbacks->delete_properties.callback = &deleteProperties;
    callbacks->get_properties.callback = &getProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

// Acts on one request line; false to end.
bool request(const std::string& line) {
    if (line == "quit") {
        return false;
    }
    if (g_client == nullptr) {
        tell("no-client");
        return true;
    }
    if (line == "shutdown" || line == "checkpoint-shutdown" || line == "cancelled") {
        g_after = line == "cancelled" ? After::Cancel : After::Die;
        SmsSaveYourself(g_client, line == "shutdown" ? SmSaveGlobal : SmSaveBoth, True,
                        SmInteractStyleAny, False);
    } else if (line == "checkpoint") {
        g_after = After::Complete;
        SmsSaveYourself(g_client, SmSaveLocal, False, SmInteractStyleNone, False);
    } else if (line == "immediate") {
        SmsDie(g_client);
        tell("die-sent");
    } else {
        tell("unknown " + line);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: session_manager FOLDER\n", stderr);
        return 2;
    }
    char error[256] = {};
    IceSetIOErrorHandler(&ignoreBrokenConnection);
    if (!SmsInitialize("Zephrune tests", "1", &newClient, nullptr, &acceptAnyHost, sizeof error,
                       error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    // A socket of its own, named by its full path: nothing is left in the system's folders.
    const std::string socketPath = std::string(argv[1]) + "/session-manager";
    int listenCount = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForWellKnownConnections(const_cast<char*>(socketPath.c_str()), &listenCount,
                                          &listeners, sizeof error, error) ||
        listenCount == 0) {
        std::fprintf(stderr, "IceListenForWellKnownConnections: %s\n", error);
        return 1;
    }
    std::vector<IceListenObj> local;
    for (int i = 0; i < listenCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], &acceptAnyHost);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (id != nullptr && std::strncmp(id, "local/", 6) == 0) {
            local.push_back(listeners[i]);
        }
        std::free(id);
    }
    if (local.empty()) {
        std::fputs("no local listener\n", stderr);
        return 1;
    }
    char* address = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    tell(std::string("listening ") + address);
    std::free(address);

    std::vector<IceConn> connections;
    std::string input;
    bool going = true;
    while (going) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (IceListenObj listener : local) {
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        }
        for (IceConn connection : connections) {
            fds.push_back({IceConnectionNumber(connection), POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            continue;
        }
        if (fds[0].revents != 0) {
            char buffer[256];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            input.append(buffer, static_cast<size_t>(got));
            for (size_t end = input.find('\n'); going && end != std::string::npos;
                 end = input.find('\n')) {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                going = request(line);
            }
        }
        // The connections polled this turn; those accepted below are polled from the next.
        const size_t polled = connections.size();
        for (size_t i = 0; i < local.size(); ++i) {
            if (fds[1 + i].revents != 0) {
                IceAcceptStatus status = IceAcceptSuccess;
                if (IceConn connection = IceAcceptConnection(local[i], &status);
                    connection != nullptr) {
                    connections.push_back(connection);
                }
            }
        }
        std::vector<IceConn> kept;
        for (size_t i = 0; i < connections.size(); ++i) {
            IceConn connection = connections[i];
            if (i >= polled || fds[1 + local.size() + i].revents == 0) {
                kept.push_back(connection);
                continue;
            }
            g_closed = false;
            const IceProcessMessagesStatus status =
                IceProcessMessages(connection, nullptr, nullptr);
            if (status == IceProcessMessagesSuccess && !g_closed) {
                kept.push_back(connection);
            } else if (status != IceProcessMessagesConnectionClosed && !g_closed) {
                // The connection broke (the client ended without closing it).
                if (g_client != nullptr && SmsGetIceConnection(g_client) == connection) {
                    SmsCleanUp(g_client);
                    g_client = nullptr;
                }
                IceSetShutdownNegotiation(connection, False);
                IceCloseConnection(connection);
                tell("closed");
            }
        }
        connections = kept;
    }
    IceFreeListenObjs(listenCount, listeners);
    return 0;
}
