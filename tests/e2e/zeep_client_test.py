#!/usr/bin/env python3
"""Independent SOAP client: loads each published WSDL with zeep, calls GetVersion through the
branch-office interface (with and without the session header) and checks that the other
interfaces answer their calls with SOAP faults."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import zeep
import zeep.exceptions


def start_server(executable):
    folder = tempfile.mkdtemp(prefix="radod-zeep-")
    os.symlink(executable, os.path.join(folder, "radod"))
    with open(os.path.join(folder, "radod.boot"), "w") as boot:
        boot.write("[RADOD]\nASPORT=0\nInstanceName=ZEEP_%d\n" % os.getpid())
    tool = os.path.join(os.path.dirname(executable), "radod-kiv-ini")
    subprocess.run([tool, folder, "radod"], input="radod\n", text=True, check=True)
    env = dict(os.environ, RADOD_DEMO="D")
    proc = subprocess.Popen(["./radod"], cwd=folder, stdout=subprocess.PIPE, text=True, env=env)
    line = proc.stdout.readline()
    match = re.search(r":(\d+)/", line)
    if not match:
        proc.kill()
        raise SystemExit("server did not start: %r" % line)
    return proc, folder, int(match.group(1))


def main():
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
        os.environ.pop(name, None)
    proc, folder, port = start_server(os.path.abspath(sys.argv[1]))
    try:
        base = "http://127.0.0.1:%d" % port
        branch = zeep.Client(base + "/wsdl/IKIVPoslovalnica")
        version = branch.service.GetVersion()
        assert re.fullmatch(r"\d+\.\d+\.\d+\.\d+", version), version

        header = branch.get_element("{urn:UCookieSOAPHeader}TCookieSOAPHeader")
        version_with_header = branch.service.GetVersion(_soapheaders=[header(Cookie="SID=abc")])
        assert version_with_header == version

        # A demo clerk logs in; the session travels in the header that the WSDL declares.
        packet = branch.service.Login("POSLOVALNICA", "Demo.2026", "")
        sid = re.search(r' SID="([0-9A-F]{32})"', packet).group(1)
        assert branch.service.GetNoviObrasci(_soapheaders=[header(Cookie="SID=" + sid)]) is False
        try:
            branch.service.GetNoviObrasci(_soapheaders=[header(Cookie="SID=" + "0" * 32)])
        except zeep.exceptions.Fault as fault:
            assert fault.message == "Potrebna je ponovna prijava !", fault.message
        else:
            raise AssertionError("an unknown session was accepted")

        for interface, call in (("IKIVCentrala", lambda c: c.service.GetOrders("", "")),
                                ("IVAREduzur", lambda c: c.service.PrepareResponse("<x/>"))):
            client = zeep.Client(base + "/wsdl/" + interface)
            try:
                call(client)
            except zeep.exceptions.Fault as fault:
                assert fault.message, interface
            else:
                raise AssertionError(interface + " answered without a fault")
        print("zeep: GetVersion =", version)
    finally:
        proc.terminate()
        proc.wait(timeout=10)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
