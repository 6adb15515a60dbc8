#!/usr/bin/python3
"""A local SMTP server for the mail tests (Debian's python3-aiosmtpd, seen by /usr/bin/python3).

Listens on 127.0.0.1 at a free port, which it writes to PORT_FILE once it serves. With a
certificate it offers STARTTLS and requires it, and requires AUTH (LOGIN/PLAIN) as USER with
PASSWORD; with --plain it offers neither. Every mail it accepts is written to OUT_DIR as
mail-N.eml (the envelope's sender and recipients on the first two lines, then the message).
Runs until killed.

Usage: smtp-server.py PORT_FILE OUT_DIR USER PASSWORD (--cert CERT KEY | --plain)
"""

import asyncio
import os
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Store:
    def __init__(self, out_dir):
        self.out_dir = out_dir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.out_dir, f"mail-{self.count}.eml")
        with open(path + ".part", "wb") as f:
            f.write(f"MAIL FROM: {envelope.mail_from}\n".encode())
            f.write(f"RCPT TO: {','.join(envelope.rcpt_tos)}\n".encode())
            f.write(envelope.original_content or envelope.content)
        os.rename(path + ".part", path)
        return "250 OK"


def main():
    port_file, out_dir, user, password = sys.argv[1:5]
    rest = sys.argv[5:]
    sock = socket.socket()
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]
    sock.close()

    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == user.encode() and \
            auth_data.password == password.encode()
        return AuthResult(success=ok)

    kwargs = {}
    if rest[:1] == ["--cert"]:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(rest[1], rest[2])
        kwargs = dict(tls_context=context, require_starttls=True, auth_required=True,
                      auth_require_tls=True, authenticator=authenticate)
    controller = Controller(Store(out_dir), hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    with open(port_file + ".part", "w") as f:
        f.write(str(port))
    os.rename(port_file + ".part", port_file)
    try:
        while True:
            time.sleep(3600)
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
