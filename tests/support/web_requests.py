"""HTTP requests for the end-to-end tests: curl for single requests (what a
user would run), a raw socket for byte-exact responses, http.client for the
load test."""

import http.client
import os
import socket
import subprocess
import tempfile


class Response:
    def __init__(self, status, headers, body):
        self.status = status
        self.headers = headers  # list of (lower-case name, value)
        self.body = body

    def header(self, name):
        for n, v in self.headers:
            if n == name.lower():
                return v
        return None


def curl(url, data=None, cookie=None, timeout=60):
    """One request with curl: GET, or POST when DATA (bytes) is given."""
    with tempfile.TemporaryDirectory() as tmp:
        head, body = os.path.join(tmp, "head"), os.path.join(tmp, "body")
        argv = ["curl", "-s", "-S", "--max-time", str(timeout), "-D", head, "-o", body]
        if cookie is not None:
            argv += ["-H", "Cookie: " + cookie]
        if data is not None:
            datafile = os.path.join(tmp, "data")
            with open(datafile, "wb") as f:
                f.write(data)
            argv += ["-H", "Content-Type: application/x-www-form-urlencoded",
                     "--data-binary", "@" + datafile]
        argv.append(url)
        r = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True)
        if r.returncode != 0:
            raise RuntimeError("curl %s failed (%d): %s" % (url, r.returncode, r.stderr.decode()))
        with open(head, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
        with open(body, "rb") as f:
            content = f.read()
    status_line = lines[0].split(None, 2)
    headers = []
    for line in lines[1:]:
        if ":" in line:
            n, v = line.split(":", 1)
            headers.append((n.strip().lower(), v.strip()))
    return Response(int(status_line[1]), headers, content)


def raw_request(port, method, path, body=None, cookie=None, timeout=60):
    """Sends an HTTP/1.0 request and returns every byte the server sent."""
    lines = ["%s %s HTTP/1.0" % (method, path), "Host: 127.0.0.1:%d" % port]
    if cookie is not None:
        lines.append("Cookie: " + cookie)
    if body is not None:
        lines.append("Content-Type: application/x-www-form-urlencoded")
        lines.append("Content-Length: %d" % len(body))
    data = ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + (body or b"")
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(data)
        chunks = []
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            chunks.append(chunk)
    return b"".join(chunks)


def client_get(port, path, timeout=60):
    """A GET through http.client on a fresh connection: (status, body)."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        conn.request("GET", path)
        r = conn.getresponse()
        return r.status, r.read(), r.getheader("Content-Length")
    finally:
        conn.close()
