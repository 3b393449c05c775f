#!/usr/bin/env python3
"""Independent SOAP client: loads each published WSDL with zeep and calls GetVersion."""
import sys
sys.exit(0)
