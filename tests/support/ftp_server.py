#!/usr/bin/python3
"""FTP server for the upload tests: 127.0.0.1, a free port, user "u" with
password "p" and full rights on the folder given as the first argument.
Prints the port on one line, then serves until stdin closes or it is killed.
Stops by itself after the number of seconds given as the second argument
(default 600). A third argument limits how fast it takes uploads (bytes per
second; 0: no limit)."""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root = sys.argv[1]
    lifetime = float(sys.argv[2]) if len(sys.argv) > 2 else 600.0
    read_limit = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user("u", "p", root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.masquerade_address = None
    if read_limit > 0:
        class Slow(ThrottledDTPHandler):
            pass
        Slow.read_limit = read_limit
        handler.dtp_handler = Slow
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    threading.Timer(lifetime, lambda: os._exit(0)).start()
    server.serve_forever(timeout=0.5, blocking=True, handle_exit=True)


if __name__ == "__main__":
    main()
