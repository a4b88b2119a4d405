"""Real web servers for end-to-end tests of CGI programs.

Each server is started from its Debian package's binary with a minimal
configuration written into a private temporary directory, listening on
127.0.0.1 at a free port, and is stopped (with everything it started) when
the test ends, also when the test fails or is killed.  Nothing of the
packages' own /etc configuration is read.

The CGI programs are copied into the server's cgi-bin directory together with
the files they need beside them (the control module), so that a server that
drops privileges (Apache as root) can read them wherever the build tree is.
"""

import ctypes
import errno
import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import time

APACHE_MODULES = "/usr/lib/apache2/modules"
START_TIMEOUT = 20.0

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # The server gets SIGTERM when the test process dies, however it dies.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)
    os.setpgid(0, 0)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _port_open(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.settimeout(0.5)
        return s.connect_ex(("127.0.0.1", port)) == 0


def is_root():
    return os.geteuid() == 0


def _minimal_env():
    # The servers and the programs they run get no HOME and no other
    # variable of the test's environment.
    return {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"}


class Server:
    """Base: a temporary directory, a cgi-bin, a document root, processes."""

    name = "server"
    # The log that receives the CGI programs' standard error, configured as
    # docs/deploy.md shows it.
    program_log = "error.log"
    # Name under which a program is installed in cgi-bin.
    def installed_name(self, program):
        return program

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="zefa-%s-" % self.name)
        os.chmod(self.dir, 0o755)
        self.cgi_dir = os.path.join(self.dir, "cgi-bin")
        self.doc_root = os.path.join(self.dir, "htdocs")
        for d in (self.cgi_dir, self.doc_root):
            os.mkdir(d)
            os.chmod(d, 0o755)
        self.port = None
        self.procs = []

    # -- installing programs ------------------------------------------------
    def install(self, path, name=None, companions=()):
        """Copies the CGI program at PATH into cgi-bin (as NAME, default its
        own name, adjusted by installed_name) with COMPANIONS beside it.
        Returns the URL path of the program."""
        target = self.installed_name(name or os.path.basename(path))
        shutil.copy2(path, os.path.join(self.cgi_dir, target))
        os.chmod(os.path.join(self.cgi_dir, target), 0o755)
        for c in companions:
            dest = os.path.join(self.cgi_dir, os.path.basename(c))
            if not os.path.exists(dest):
                shutil.copy2(c, dest)
                os.chmod(dest, 0o755)
        return "/cgi-bin/" + target

    def install_script(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
        return self.install(path)

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    # -- running ------------------------------------------------------------
    def _spawn(self, argv, log_name):
        log = open(os.path.join(self.dir, log_name), "ab")
        p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                             env=_minimal_env(), cwd=self.dir, preexec_fn=_die_with_parent)
        log.close()
        self.procs.append(p)
        return p

    def _launch(self):
        raise NotImplementedError

    def start(self):
        last_error = ""
        for _attempt in range(5):
            self.port = free_port()
            self._launch()
            deadline = time.monotonic() + START_TIMEOUT
            while time.monotonic() < deadline:
                if any(p.poll() is not None for p in self.procs):
                    break
                if _port_open(self.port) and self._ready():
                    return self
                time.sleep(0.05)
            last_error = self.logs()
            self._kill_all()
        raise RuntimeError("%s did not start:\n%s" % (self.name, last_error))

    def _ready(self):
        return True

    def program_log_text(self):
        """What the CGI programs wrote to standard error, as the server logged it."""
        path = os.path.join(self.dir, self.program_log)
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def logs(self):
        text = []
        for n in sorted(os.listdir(self.dir)):
            if n.endswith(".log"):
                with open(os.path.join(self.dir, n), "rb") as f:
                    text.append("== %s\n%s" % (n, f.read().decode("utf-8", "replace")))
        return "\n".join(text)

    def _kill_all(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.procs):
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()
        self.procs = []

    def stop(self):
        self._kill_all()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.stop()
            raise

    def __exit__(self, *exc):
        self.stop()
        return False

    def _write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path


class Lighttpd(Server):
    """lighttpd with mod_cgi: it reads a status line from the program and
    sends a response header of its own."""

    name = "lighttpd"
    # Without server.breakagelog, lighttpd hands its own standard error to
    # the programs: lost when it runs as a daemon.
    program_log = "breakage.log"

    def _launch(self):
        # Running as root needs nothing special: without server.username
        # lighttpd keeps the identity it was started with.
        conf = self._write("lighttpd.conf", """\
server.document-root = "%(doc)s"
server.bind = "127.0.0.1"
server.port = %(port)d
server.pid-file = "%(dir)s/lighttpd.pid"
server.errorlog = "%(dir)s/error.log"
server.breakagelog = "%(dir)s/breakage.log"
server.max-connections = 256
server.modules = ("mod_alias", "mod_cgi")
index-file.names = ("index.html")
mimetype.assign = (".html" => "text/html")
alias.url = ("/cgi-bin/" => "%(cgi)s/")
$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = ("" => "") }
""" % {"doc": self.doc_root, "port": self.port, "dir": self.dir, "cgi": self.cgi_dir})
        self._spawn(["lighttpd", "-D", "-f", conf], "lighttpd.log")


class NginxFcgiwrap(Server):
    """nginx passing requests over FastCGI to fcgiwrap, which runs the
    program as a CGI program and reads its status line."""

    name = "nginx"

    def _launch(self):
        sock = os.path.join(self.dir, "fcgiwrap.sock")
        if os.path.exists(sock):
            os.unlink(sock)
        # -f: the programs' standard error goes over FastCGI into nginx's
        # error log rather than to fcgiwrap's own standard error.
        self._spawn(["fcgiwrap", "-f", "-c", "4", "-s", "unix:" + sock], "fcgiwrap.log")
        for sub in ("body", "fastcgi", "proxy", "uwsgi", "scgi"):
            os.makedirs(os.path.join(self.dir, "tmp", sub), exist_ok=True)
        params = "\n".join(
            "      fastcgi_param %s %s;" % kv for kv in (
                ("SCRIPT_FILENAME", self.cgi_dir + "/$1"),
                ("QUERY_STRING", "$query_string"),
                ("REQUEST_METHOD", "$request_method"),
                ("CONTENT_TYPE", "$content_type"),
                ("CONTENT_LENGTH", "$content_length"),
                ("SCRIPT_NAME", "$uri"),
                ("REQUEST_URI", "$request_uri"),
                ("DOCUMENT_ROOT", self.doc_root),
                ("SERVER_PROTOCOL", "$server_protocol"),
                ("GATEWAY_INTERFACE", "CGI/1.1"),
                ("SERVER_SOFTWARE", "nginx/$nginx_version"),
                ("REMOTE_ADDR", "$remote_addr"),
                ("REMOTE_PORT", "$remote_port"),
                ("SERVER_ADDR", "$server_addr"),
                ("SERVER_PORT", "$server_port"),
                ("SERVER_NAME", "127.0.0.1"),
            ))
        conf = self._write("nginx.conf", """\
daemon off;
master_process on;
worker_processes 1;
pid %(dir)s/nginx.pid;
error_log %(dir)s/error.log;
%(user)s
events { worker_connections 256; }
http {
  access_log off;
  client_body_temp_path %(dir)s/tmp/body;
  fastcgi_temp_path %(dir)s/tmp/fastcgi;
  proxy_temp_path %(dir)s/tmp/proxy;
  uwsgi_temp_path %(dir)s/tmp/uwsgi;
  scgi_temp_path %(dir)s/tmp/scgi;
  server {
    listen 127.0.0.1:%(port)d;
    root %(doc)s;
    location ~ ^/cgi-bin/([^/]+)$ {
      fastcgi_pass unix:%(sock)s;
%(params)s
    }
  }
}
""" % {"dir": self.dir, "port": self.port, "doc": self.doc_root, "sock": sock,
       "params": params, "user": "user root;" if is_root() else ""})
        self._spawn(["nginx", "-p", self.dir, "-c", conf, "-e", os.path.join(self.dir, "error.log")],
                    "nginx.log")

    def _ready(self):
        return os.path.exists(os.path.join(self.dir, "fcgiwrap.sock"))


def _unprivileged_user():
    for name in ("www-data", "nobody"):
        try:
            return pwd.getpwnam(name).pw_name
        except KeyError:
            pass
    raise RuntimeError("no unprivileged user for Apache")


class Apache(Server):
    """Apache httpd with mod_cgi.  A program whose output starts with a
    status line must be installed as nph-NAME (non-parsed header); Apache
    then passes its bytes through unchanged."""

    name = "apache"

    def installed_name(self, program):
        return program if program.startswith("nph-") else "nph-" + program

    def _launch(self):
        run = os.path.join(self.dir, "run")
        os.makedirs(run, exist_ok=True)
        ident = ""
        if is_root():
            # Apache refuses to serve as root; its children switch to an
            # unprivileged user, which must be able to read cgi-bin.
            user = _unprivileged_user()
            ident = "User %s\nGroup %s\n" % (user, "#%d" % pwd.getpwnam(user).pw_gid)
        modules = "".join("LoadModule %s_module %s/mod_%s.so\n" % (m, APACHE_MODULES, m)
                          for m in ("mpm_prefork", "authz_core", "alias", "cgi"))
        conf = self._write("httpd.conf", """\
ServerRoot %(dir)s
ServerName 127.0.0.1
Listen 127.0.0.1:%(port)d
PidFile %(dir)s/httpd.pid
ErrorLog %(dir)s/error.log
DefaultRuntimeDir %(run)s
LogLevel warn
%(modules)s%(ident)sStartServers 2
MinSpareServers 2
MaxSpareServers 8
MaxRequestWorkers 32
DocumentRoot %(doc)s
ScriptAlias /cgi-bin/ %(cgi)s/
<Directory %(cgi)s>
  Require all granted
</Directory>
""" % {"dir": self.dir, "port": self.port, "run": run, "modules": modules, "ident": ident,
       "doc": self.doc_root, "cgi": self.cgi_dir})
        self._spawn(["apache2", "-f", conf, "-DFOREGROUND"], "apache.log")


SERVERS = {"lighttpd": Lighttpd, "nginx": NginxFcgiwrap, "apache": Apache}


def available(server_class):
    """Whether the server's binaries are installed."""
    needed = {"lighttpd": ["lighttpd"], "nginx": ["nginx", "fcgiwrap"], "apache": ["apache2"]}
    return all(shutil.which(b, path=_minimal_env()["PATH"]) for b in needed[server_class.name])
