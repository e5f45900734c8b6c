"""The command line shared by the tests that hold several cases: `case_<name>` functions become the
cases `<name>` (underscores as hyphens) the first argument picks."""

import argparse

from webdriver_client import WebDriver
from x_session import XSession


def cases_in(namespace):
    return {name[len("case_"):].replace("_", "-"): fn
            for name, fn in namespace.items() if name.startswith("case_")}


def run_window_case(cases, environment=None):
    """Runs the picked case as `case(driver, session, options)` in the real window of `--host`;
    `environment` adds variables to what the program starts with."""
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(cases))
    parser.add_argument("--host", required=True)
    parser.add_argument("--webdriver", required=True)
    options = parser.parse_args()
    with XSession() as session:
        with WebDriver(dict(session.env, **(environment or {})), options.webdriver) as driver:
            cases[options.case](driver, session, options)
    print(f"{options.case}: ok")
