#!/usr/bin/env python3
"""The report of a run, opened in a real browser (headless Chromium driven by Selenium).

It writes the reports of the sample run (with its drawing, and without), and of a copy whose
stream FEED is renamed to a hostile ID full of markup; then, in one browser, it clicks a block and
a stream and reads their tables from the page (compared with what `corvane import` answers for
them), sorts a table, opens the hierarchy flowsheet and comes back, searches for a key, and
checks that the hostile ID is shown as text and runs nothing. Exit status 0 when every check
holds; each failed check is printed.

    report_test.py --corvane build/bin/corvane --samples samples [--screenshot FILE]

Chromium and ChromeDriver are found on PATH (or CORVANE_CHROMIUM and CORVANE_CHROMEDRIVER name
them). The machine needs no network: nothing is fetched.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# No "." in it: an ID with a "." lies in a hierarchy block's flowsheet.
HOSTILE = '<img src=x onerror="window[\'pwned\']=1"></script><script>window[\'pwned\']=2</script>&amp;\'"<!--'
WAIT_SECONDS = 20


class Checks:
    """Counts checks and prints those that fail."""

    def __init__(self):
        self.failed = 0

    def equal(self, what, got, wanted):
        if got != wanted:
            self.failed += 1
            print("FAILED: %s:\n  got    %r\n  wanted %r" % (what, got, wanted))

    def true(self, what, condition):
        if not condition:
            self.failed += 1
            print("FAILED: %s" % what)


def corvane(program, environment, *arguments):
    """Runs corvane; its standard output, or a failure naming what it said."""
    done = subprocess.run([program, *arguments], env=environment, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise RuntimeError("corvane %s exited with %d: %s" % (" ".join(arguments), done.returncode, done.stderr))
    return done.stdout


def hostile_copy(samples, folder):
    """The sample run and drawing with the stream FEED renamed to HOSTILE."""
    renamed = json.dumps(HOSTILE)
    paths = []
    for name in ("plant.sum.json", "plant.drawing.json"):
        with open(os.path.join(samples, name), encoding="utf-8") as original:
            text = original.read().replace('"FEED"', renamed)
        path = os.path.join(folder, "hostile." + name.split(".", 1)[1])
        with open(path, "w", encoding="utf-8") as copy:
            copy.write(text)
        paths.append(path)
    return paths


def browser(profile):
    """A headless Chromium with a fresh profile, which reaches for nothing on the network."""
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("CORVANE_CHROMIUM") or shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=1500,1000"):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium will not start as root without it
    driver = os.environ.get("CORVANE_CHROMEDRIVER") or shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(executable_path=driver), options=options)


def open_page(driver, path):
    driver.get("file://" + os.path.abspath(path))
    WebDriverWait(driver, WAIT_SECONDS).until(
        lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true")


def click(driver, element):
    """Clicks `element` and waits until the page shows the address the click set: a click that
    selects something changes the address, and the page redraws on the hashchange that follows."""
    element.click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.execute_script(
        "return document.body.getAttribute('data-shown') === location.hash;"))


def table_rows(driver, table):
    """The texts of each body row of the first table of class `table` in the details."""
    return driver.execute_script(
        "var t = document.querySelector('#details table.' + arguments[0]);"
        "return t ? Array.from(t.tBodies[0].rows, r => Array.from(r.cells, c => c.textContent)) : null;", table)


def details_title(driver):
    return driver.find_element(By.CSS_SELECTOR, "#details h2").text


def shown_sheet(driver):
    return driver.execute_script(
        "var s = Array.from(document.querySelectorAll('#flowsheets .sheet')).filter(e => !e.hidden);"
        "return s.length === 1 ? s[0].getAttribute('data-sheet') : null;")


def drawn(driver, kind, item_id):
    """The drawn block or stream `item_id` on the flowsheet shown (found by its data-id)."""
    for element in driver.find_elements(By.CSS_SELECTOR, "#flowsheets .sheet:not([hidden]) g." + kind):
        if element.get_attribute("data-id") == item_id:
            return element
    raise AssertionError("no %s %r is drawn on the flowsheet shown" % (kind, item_id))


def _number(text):
    """Whether the page sorts `text` as a number (a finite decimal number, blanks around it aside)."""
    try:
        return text.strip() != "" and abs(float(text)) != float("inf") and "x" not in text.lower()
    except ValueError:
        return False


def item_of(document, section, item_id):
    for item in document[section]:
        if item["id"] == item_id:
            return item
    raise AssertionError("the import has no %s %s" % (section, item_id))


def results_of(document, section, item_id):
    return [list(entry) for entry in item_of(document, section, item_id)["results"]]


def check_sample(driver, page, document, checks):
    open_page(driver, page)
    checks.equal("the page's title", driver.title, "Run MEOH1 - corvane report")
    checks.equal("the flowsheet shown first", shown_sheet(driver), "Main")

    # A block: its results as the import has them, in the host's order, and its connections.
    click(driver, drawn(driver, "block", "COL1"))
    checks.equal("the block's title", details_title(driver), "Block COL1")
    checks.equal("the block's results", table_rows(driver, "results"), results_of(document, "blocks", "COL1"))
    checks.equal("the block's connections", table_rows(driver, "connectivity"),
                 [[c[0], c[1], "in" if c[2] else "out", c[3]] for c in item_of(document, "blocks", "COL1")["connectivity"]])
    # Sorted by value: numbers as numbers, ascending, then descending.
    header = driver.find_element(By.XPATH, "//aside[@id='details']//table[contains(@class,'results')]//th[2]")
    click(driver, header.find_element(By.TAG_NAME, "button"))
    checks.equal("the sort order shown", header.get_attribute("aria-sort"), "ascending")
    values = [row[1] for row in table_rows(driver, "results")]
    numbers = [float(v) for v in values if _number(v)]
    checks.equal("numbers first, ascending", [float(v) for v in values[:len(numbers)]], sorted(numbers))
    click(driver, header.find_element(By.TAG_NAME, "button"))
    checks.equal("the sort order shown again", header.get_attribute("aria-sort"), "descending")
    values = [row[1] for row in table_rows(driver, "results")]
    checks.equal("numbers last, descending", [float(v) for v in values[len(values) - len(numbers):]],
                 sorted(numbers, reverse=True))

    # A stream, clicked at its label: its results and the blocks it joins.
    click(driver, drawn(driver, "stream", "FEED").find_element(By.TAG_NAME, "text"))
    checks.equal("the stream's title", details_title(driver), "Stream FEED")
    checks.equal("the stream's results", table_rows(driver, "results"), results_of(document, "streams", "FEED"))
    checks.equal("the stream's connections", table_rows(driver, "connectivity"),
                 [[b["id"], "enters it" if c[2] else "leaves it", c[3]] for b in document["blocks"]
                  for c in b["connectivity"] or [] if c[0] == "FEED"])

    # The hierarchy: open B1's flowsheet from the block, select a block in it, and come back.
    click(driver, drawn(driver, "block", "B1"))
    click(driver, driver.find_element(By.ID, "open-flowsheet"))
    checks.equal("the flowsheet opened", shown_sheet(driver), "B1")
    checks.equal("the breadcrumb", [b.text for b in driver.find_elements(By.CSS_SELECTOR, "#breadcrumb button")],
                 ["Main", "B1"])
    click(driver, drawn(driver, "block", "B1.R1"))
    checks.equal("a block of the hierarchy", details_title(driver), "Block B1.R1")
    checks.equal("its results", table_rows(driver, "results"), results_of(document, "blocks", "B1.R1"))
    click(driver, driver.find_element(By.CSS_SELECTOR, "#breadcrumb button[data-sheet='Main']"))
    checks.equal("back on the main flowsheet", shown_sheet(driver), "Main")
    driver.back()
    checks.equal("the browser's back button", shown_sheet(driver), "B1")
    driver.forward()

    # The search: a key finds the block that has it, and shows that row.
    box = driver.find_element(By.ID, "search")
    box.send_keys("MOLE-RR")
    found = driver.find_elements(By.CSS_SELECTOR, "#search-results button.found-item")
    keys = [(b.get_attribute("data-id"), b.get_attribute("data-key")) for b in found]
    checks.true("the search finds COL1's MOLE-RR: %r" % keys, ("COL1", "MOLE-RR") in keys)
    click(driver, found[keys.index(("COL1", "MOLE-RR"))])
    checks.equal("the found item", details_title(driver), "Block COL1")
    checks.equal("the found row", driver.execute_script(
        "return Array.from(document.querySelectorAll('#details tr.found'), r => r.cells[0].textContent + '=' + "
        "r.cells[1].textContent);"),
        [e[0] + "=" + e[1] for e in results_of(document, "blocks", "COL1") if e[0] == "MOLE-RR"])
    box.clear()
    box.send_keys("b1.")
    ids = [b.get_attribute("data-id") for b in driver.find_elements(By.CSS_SELECTOR, "#search-results button")]
    checks.true("the search finds IDs without regard to case: %r" % ids, "B1.R1" in ids and "B1.S1" in ids)

    # The component table, the messages and the errors.
    components = driver.execute_script(
        "return Array.from(document.querySelectorAll('#components tbody tr'), r => r.cells[0].textContent);")
    checks.equal("the component table", components, [c["id"] for c in document["components"]])
    checks.equal("the messages", driver.find_element(By.CSS_SELECTOR, "#messages p").text,
                 "The component showed no messages.")
    checks.equal("the errors", driver.find_element(By.CSS_SELECTOR, "#errors p").text, "Every call answered.")


def check_lists(driver, page, document, checks):
    open_page(driver, page)
    checks.true("without a drawing the page says so", driver.find_element(By.ID, "no-drawing").is_displayed())
    listed = [b.get_attribute("data-id") for b in driver.find_elements(By.CSS_SELECTOR, "ul.blocks-list button")]
    # By flowsheet, in the order the flowsheets first come, each in the run's order.
    sheets = []
    for block in document["blocks"]:
        sheet = block["id"].rsplit(".", 1)[0] if "." in block["id"] else "Main"
        if sheet not in sheets:
            sheets.append(sheet)
    checks.equal("the blocks listed", listed, [b["id"] for s in sheets for b in document["blocks"]
                                               if (b["id"].rsplit(".", 1)[0] if "." in b["id"] else "Main") == s])
    click(driver, driver.find_element(By.CSS_SELECTOR, "ul.streams-list button[data-id='S7']"))
    checks.equal("a listed stream", details_title(driver), "Stream S7")
    checks.equal("its results", table_rows(driver, "results"), results_of(document, "streams", "S7"))


def check_hostile(driver, page, checks):
    open_page(driver, page)
    checks.true("nothing of the ID ran", driver.execute_script("return window.pwned === undefined;"))
    checks.equal("no element came from the ID", driver.execute_script(
        "return [document.querySelectorAll('img').length, document.scripts.length];"), [0, 2])
    label = drawn(driver, "stream", HOSTILE).find_element(By.TAG_NAME, "text")
    checks.equal("the drawn label is the ID as text", label.get_attribute("textContent"), HOSTILE)
    listed = [b for b in driver.find_elements(By.CSS_SELECTOR, "ul.streams-list button")
              if b.get_attribute("data-id") == HOSTILE]
    checks.equal("the ID is listed once", len(listed), 1)
    click(driver, listed[0])
    checks.equal("the details name the ID as text",
                 driver.find_element(By.CSS_SELECTOR, "#details h2 span.id").get_attribute("textContent"), HOSTILE)
    driver.find_element(By.ID, "search").send_keys("onerror")
    found = [b.get_attribute("data-id") for b in driver.find_elements(By.CSS_SELECTOR, "#search-results button")]
    checks.equal("the search finds the ID", found, [HOSTILE])
    checks.true("still nothing ran", driver.execute_script("return window.pwned === undefined;"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--screenshot", help="also save a picture of the sample's report, COL1 selected, here")
    arguments = parser.parse_args()

    work = tempfile.mkdtemp(prefix="corvane-browser-")
    try:
        environment = dict(os.environ, CORVANE_REGISTRY=os.path.join(work, "registry"), TEMP=work)
        run = os.path.join(arguments.samples, "plant.sum.json")
        drawing = os.path.join(arguments.samples, "plant.drawing.json")
        document = json.loads(corvane(arguments.corvane, environment, "import", run, "--drawing", drawing, "-q"))
        pages = {name: os.path.join(work, name + ".html") for name in ("sample", "lists", "hostile")}
        corvane(arguments.corvane, environment, "report", run, "--drawing", drawing, "-q", "-o", pages["sample"])
        corvane(arguments.corvane, environment, "report", run, "-q", "-o", pages["lists"])
        hostile_run, hostile_drawing = hostile_copy(arguments.samples, work)
        corvane(arguments.corvane, environment, "report", hostile_run, "--drawing", hostile_drawing, "-q", "-o",
                pages["hostile"])

        checks = Checks()
        driver = browser(os.path.join(work, "profile"))
        try:
            check_sample(driver, pages["sample"], document, checks)
            check_lists(driver, pages["lists"], document, checks)
            check_hostile(driver, pages["hostile"], checks)
            if arguments.screenshot:
                open_page(driver, pages["sample"])
                click(driver, drawn(driver, "block", "COL1"))
                driver.save_screenshot(arguments.screenshot)
                print("saved " + arguments.screenshot)
        finally:
            driver.quit()
        if checks.failed:
            print("%d checks failed" % checks.failed)
            return 1
        print("every check of the report in the browser holds")
        return 0
    except (RuntimeError, AssertionError, WebDriverException) as failure:
        print("FAILED: %s" % failure)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
