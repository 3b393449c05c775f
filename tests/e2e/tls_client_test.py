#!/usr/bin/env python3
"""TLS on the listening port: a server started with a certificate chain and key answers
Python's ssl client (GetVersion and a login as raw SOAP over HTTPS, with the certificate
verified) and zeep over https, publishes https addresses in its WSDL and refuses plain HTTP."""
import http.client
import os
import re
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile

import requests
import zeep

BRANCH = "urn:UKIVPoslovalnicaIntf-IKIVPoslovalnica"


def make_certificate(folder):
    cert = os.path.join(folder, "chain.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert


def start_server(executable):
    folder = tempfile.mkdtemp(prefix="radod-tls-")
    os.symlink(executable, os.path.join(folder, "radod"))
    cert = make_certificate(folder)
    with open(os.path.join(folder, "radod.boot"), "w") as boot:
        # Relative paths are taken from the executable's folder.
        boot.write("[RADOD]\nASPORT=0\nInstanceName=TLS_%d\nTLSCERT=chain.pem\nTLSKEY=key.pem\n" % os.getpid())
    tool = os.path.join(os.path.dirname(executable), "radod-kiv-ini")
    subprocess.run([tool, folder, "radod"], input="radod\n", text=True, check=True)
    env = dict(os.environ, RADOD_DEMO="D")
    proc = subprocess.Popen(["./radod"], cwd=folder, stdout=subprocess.PIPE, text=True, env=env)
    line = proc.stdout.readline()
    match = re.search(r"https://0\.0\.0\.0:(\d+)/", line)
    if not match:
        proc.kill()
        raise SystemExit("server did not start over TLS: %r" % line)
    return proc, folder, int(match.group(1)), cert


def envelope(operation, params):
    body = "".join("<%s>%s</%s>" % (name, value, name) for name, value in params)
    return ('<?xml version="1.0"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">'
            '<SOAP-ENV:Body><NS1:%s xmlns:NS1="%s">%s</NS1:%s></SOAP-ENV:Body></SOAP-ENV:Envelope>'
            % (operation, BRANCH, body, operation))


def soap_over_ssl(port, context, operation, params=()):
    conn = http.client.HTTPSConnection("127.0.0.1", port, context=context, timeout=10)
    conn.request("POST", "/soap/IKIVPoslovalnica", envelope(operation, params).encode(),
                 {"Content-Type": "text/xml", "SOAPAction": '"%s#%s"' % (BRANCH, operation)})
    response = conn.getresponse()
    body = response.read().decode()
    conn.close()
    return response.status, body


def main():
    # Proxies and a CA bundle of the environment would override the session's own settings.
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "REQUESTS_CA_BUNDLE", "CURL_CA_BUNDLE"):
        os.environ.pop(name, None)
    proc, folder, port, cert = start_server(os.path.abspath(sys.argv[1]))
    try:
        context = ssl.create_default_context(cafile=cert)
        status, body = soap_over_ssl(port, context, "GetVersion")
        assert status == 200, body
        version = re.search(r"<return[^>]*>([0-9.]+)</return>", body).group(1)
        status, body = soap_over_ssl(port, context, "Login",
                                     (("AUsername", "POSLOVALNICA"), ("APassword", "Demo.2026"), ("ASID", "")))
        assert status == 200, body
        assert re.search(r"SID=&quot;[0-9A-F]{32}&quot;|SID=\"[0-9A-F]{32}\"", body), body

        # A client that does not trust the certificate is refused by its own check.
        try:
            soap_over_ssl(port, ssl.create_default_context(), "GetVersion")
        except ssl.SSLCertVerificationError:
            pass
        else:
            raise AssertionError("an untrusted certificate was accepted")

        # Plain HTTP on the TLS port gets no HTTP answer.
        with socket.create_connection(("127.0.0.1", port), timeout=5) as plain:
            plain.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n\r\n")
            try:
                answer = plain.recv(100)
            except ConnectionResetError:
                answer = b""
            assert not answer.startswith(b"HTTP/1.1 200"), answer

        session = requests.Session()
        session.verify = cert
        base = "https://127.0.0.1:%d" % port
        wsdl = session.get(base + "/wsdl/IKIVPoslovalnica").text
        assert 'location="%s/soap/IKIVPoslovalnica"' % base in wsdl, wsdl
        branch = zeep.Client(base + "/wsdl/IKIVPoslovalnica", transport=zeep.Transport(session=session))
        assert branch.service.GetVersion() == version
        packet = branch.service.Login("POSLOVALNICA", "Demo.2026", "")
        sid = re.search(r' SID="([0-9A-F]{32})"', packet).group(1)
        header = branch.get_element("{urn:UCookieSOAPHeader}TCookieSOAPHeader")
        assert branch.service.GetNoviObrasci(_soapheaders=[header(Cookie="SID=" + sid)]) is False
        print("TLS: GetVersion =", version)
    finally:
        proc.send_signal(signal.SIGTERM)
        assert proc.wait(timeout=10) == 0
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
