#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The remote page in a real browser, as a phone shows it: headless Chromium at 390x844,
driven by Selenium, against `kezctl serve` with kez-unit-sim behind it on loopback, or
against a server already running (the window's) at --url with its pairing --code.

Pairs through the form, picks zone 2, moves its volume slider with the arrow keys, and
checks that the unit's log holds the new volume, that the page does not scroll sideways
and that every slider has a label. Attached to a running server, whose unit it cannot
see, it prints the line the unit must hold ("expects: [VO2R-18]") for its caller to
check. Exits 77 (skipped) where Chromium, its driver or Selenium is missing.

    test_remote_browser.py --kezctl PATH --sim PATH [--screenshot FILE.png]
    test_remote_browser.py --url URL --code CODE
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
WIDTH, HEIGHT = 390, 844

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(SKIPPED)


def first_line(process, pattern, timeout=30):
    """Reads the process's output until a line matches; the match."""
    deadline = time.monotonic() + timeout
    seen = []
    while time.monotonic() < deadline:
        line = process.stdout.readline()
        if not line:
            break
        seen.append(line)
        match = re.search(pattern, line)
        if match:
            return match
    raise AssertionError(f"no line matching {pattern!r} in {seen!r}")


def wait_for(condition, what, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def browser():
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("skipped: chromium or chromium-driver is not installed")
        sys.exit(SKIPPED)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for switch in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-proxy-server",
                   "--disable-dev-shm-usage", f"--window-size={WIDTH},{HEIGHT}"):
        options.add_argument(switch)
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    # A phone's viewport: its width in CSS pixels, touch and a dense screen.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 3, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
    return driver


def unit_log(path):
    try:
        with open(path, "rb") as log:
            return log.read().split(b"\n")
    except FileNotFoundError:
        return []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kezctl")
    parser.add_argument("--sim")
    parser.add_argument("--url")
    parser.add_argument("--code")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    attached = args.url is not None
    if attached != (args.code is not None) or attached == (args.kezctl and args.sim is not None):
        parser.error("give either --kezctl and --sim, or --url and --code")
    if attached and args.screenshot:
        parser.error("--screenshot needs --kezctl and --sim")

    work = tempfile.mkdtemp(prefix="kez-remote-browser-")
    log = os.path.join(work, "unit.log")
    processes = []
    driver = None
    try:
        if attached:
            url, code = args.url, args.code
        else:
            sim = subprocess.Popen([args.sim, "--template", "8", "--port", "0", "--log", log],
                                   stdout=subprocess.PIPE, text=True)
            processes.append(sim)
            port = first_line(sim, r"^port (\d+)").group(1)
            serve = subprocess.Popen([args.kezctl, "serve", f"telnet:127.0.0.1:{port}",
                                      "--listen", "127.0.0.1:0"],
                                     stdout=subprocess.PIPE, text=True)
            processes.append(serve)
            url = first_line(serve, r"^Remote control: (http://127\.0\.0\.1:\d+/)$").group(1)
            code = first_line(serve, r"^Pairing code: (\d{6}) ").group(1)

        driver = browser()
        wait = WebDriverWait(driver, 20)
        driver.get(url)

        # Pairing: the code typed into the form, Enter submits it.
        field = wait.until(lambda d: d.find_element(By.NAME, "code")
                           if d.find_element(By.NAME, "code").is_displayed() else None)
        field.send_keys(code + Keys.ENTER)
        zones = wait.until(lambda d: d.find_element(By.NAME, "zone")
                           if d.find_element(By.NAME, "zone").is_displayed() else None)
        wait.until(lambda d: "up to date" in d.find_element(By.CSS_SELECTOR,
                                                            "[role=status]").text)

        # Zone 2, its volume two steps up with the arrow keys.
        Select(zones).select_by_value("2")
        volume = driver.find_element(By.NAME, "volume")
        before = int(volume.get_attribute("value"))
        volume.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
        wanted = f"[VO2R{before + 2}]".encode()
        if attached:
            wait.until(lambda d: f"{before + 2} dB" in d.find_element(
                By.CSS_SELECTOR, "label[for=volume]").text)
        else:
            wait_for(lambda: wanted in unit_log(log), f"{wanted!r} in the unit's log")
        label = driver.find_element(By.CSS_SELECTOR, "label[for=volume]").text
        assert f"{before + 2} dB" in label, label

        # A phone's screen: no sideways scrolling, every slider labelled.
        overflow = driver.execute_script(
            "return document.documentElement.scrollWidth - window.innerWidth")
        assert overflow <= 0, f"the page is {overflow} px wider than the screen"
        unlabelled = driver.execute_script(
            "return Array.from(document.querySelectorAll('input[type=range]'))"
            ".filter(s => s.labels.length === 0).map(s => s.name)")
        assert not unlabelled, f"sliders without a label: {unlabelled}"
        small = driver.execute_script(
            "return Array.from(document.querySelectorAll('input, select, button'))"
            ".filter(e => e.offsetParent !== null && e.getBoundingClientRect().height < 44)"
            ".map(e => e.name || e.id)")
        assert not small, f"touch targets under 44 px: {small}"
        if args.screenshot:
            # For the README: the zone's bands in ZQ Mode, a few raised, and their curve.
            Select(driver.find_element(By.NAME, "dsp_mode")).select_by_visible_text("ZQ Mode")
            wait.until(lambda d: d.find_element(By.NAME, "band1").is_displayed())
            for band, steps in ((1, 4), (2, 3), (9, 2)):
                driver.find_element(By.NAME, f"band{band}").send_keys(*[Keys.ARROW_RIGHT] * steps)
            wait_for(lambda: b"[EO2B9L2]" in unit_log(log), "the bands in the unit's log")
            driver.execute_script(  # the volume at the top, the curve at the bottom
                "document.querySelector('label[for=volume]').scrollIntoView()")
            time.sleep(0.5)  # the curve of the last bands drawn
            driver.save_screenshot(args.screenshot)
        if attached:
            print(f"expects: {wanted.decode()}")
        else:
            print(f"passed: {wanted.decode()} reached the unit from the page")
        return 0
    finally:
        if driver is not None:
            driver.quit()
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
