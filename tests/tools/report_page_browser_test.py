#!/usr/bin/env python3
"""The report page as a person sees it: a small night's log, rendered by
headless Chromium. The screenshot shows one lane per row with each run in
its feature's colour where its times put it and the marks where they
happened; the page after its script ran shows the summary's figures; a
filter in the address hides what it should.

Usage: report_page_browser_test.py ORVO_REPORT [SCREENSHOT_DIR]
Chromium comes from tools/install-deps.sh (Debian's package "chromium").
"""
import html.parser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse
import zlib

ORVO_REPORT = sys.argv[1]
failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


# One log, 20:00 to 23:00: three hours, so a fraction of the track is
# (minutes from 20:00) / 180.
LOG = [
    ("20:00:00", 1, "张三", "未绑定"),
    ("20:00:00", 1, "张三", "开始运行"),
    ("20:00:05", 1, "张三", "成功"),
    ("20:02:00", 1, "张三", "游戏已登录"),
    ("20:00:00", 2, "李四", "开始运行"),
    ("20:03:00", 2, "李四", "游戏已登录"),
    ("20:10:00", 1, "张三", "开始运行1"),
    ("20:10:09", 1, "张三", "已经攻击大臣"),
    ("20:30:00", 2, "李四", "开始运行2"),
    ("20:45:00", 2, "李四", "卡住：15 分钟没有新状态"),
    ("21:00:00", 2, "李四", "游戏窗口已关闭"),
    ("21:00:00", 3, "<b>王五</b>", "开始运行1"),
    ("21:00:02", 3, "<b>王五</b>", "打出日常x641"),
    ("22:10:00", 1, "张三", "停止"),
    ("23:00:00", 3, "<b>王五</b>", "打出日常y10"),
]
COLOURS = {  # the spans' and marks' colours the legend shows
    "login": (0x4C, 0x78, 0xA8),
    "minister": (0x9D, 0x75, 0x5D),
    "arena": (0xF2, 0xB7, 0x01),
    "daily": (0x72, 0xB7, 0xB2),
    "stop": (0x22, 0x22, 0x22),
    "error": (0xD6, 0x27, 0x28),
    "stuck": (0xE0, 0x40, 0xFB),
}
TRACK = (0xF4, 0xF4, 0xF4)


def read_png(path):
    """Rows of (r, g, b) of an 8-bit RGB or RGBA PNG (what Chromium writes)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour_type in (2, 6), "unexpected PNG format"
            channels = 3 if colour_type == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return rows


def chromium(*args):
    exe = shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        print("FAIL  chromium is not installed: run tools/install-deps.sh (Debian package chromium)")
        sys.exit(1)
    with tempfile.TemporaryDirectory() as profile:
        return subprocess.run(
            [exe, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--hide-scrollbars", "--user-data-dir=" + profile, *args],
            capture_output=True, text=True, timeout=120, check=True).stdout


def lanes(rows):
    """The lanes' y bands, top to bottom: runs of screen rows that are
    mostly track."""
    bands, start = [], None
    for y, row in enumerate(rows):
        is_lane = sum(1 for p in row if p == TRACK or p in COLOURS.values()) > len(row) // 3
        if is_lane and start is None:
            start = y
        if not is_lane and start is not None:
            bands.append((start, y))
            start = None
    return bands


def xs(rows, band, colour):
    y = (band[0] + band[1]) // 2
    return [x for x, p in enumerate(rows[y]) if p == colour]


def track_extent(rows, band):
    y = (band[0] + band[1]) // 2
    inside = [x for x, p in enumerate(rows[y]) if p == TRACK or p in COLOURS.values()]
    return inside[0], inside[-1] + 1


def near(x, band_track, minutes, what, slack=4):
    left, right = band_track
    want = left + (right - left) * minutes / 180
    check(abs(x - want) <= slack, f"{what}: x {x}, {want:.0f} for {minutes} min after 20:00")


class Summary(html.parser.HTMLParser):
    """The summary table's cells and the header's text, as rendered."""

    def __init__(self):
        super().__init__()
        self.rows, self.meta, self._in, self._cell, self._where = [], "", None, None, []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if attrs.get("id") in ("summary", "meta"):
            self._in = attrs["id"]
        if self._in == "summary" and tag == "tr":
            self.rows.append([])
        if self._in == "summary" and tag == "td":
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self._cell is not None:
            self.rows[-1].append(self._cell)
            self._cell = None
        if (tag == "table" and self._in == "summary") or (tag == "div" and self._in == "meta"):
            self._in = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
        elif self._in == "meta":
            self.meta += data


def rendered(url):
    parser = Summary()
    parser.feed(chromium("--dump-dom", url))
    return parser


def main():
    work = tempfile.mkdtemp(prefix="orvo-report-browser-")
    try:
        logs = os.path.join(work, "logs")
        os.makedirs(logs)
        with open(os.path.join(logs, "2026-12-15.log"), "wb") as f:
            for when, row, account, text in LOG:
                f.write(f"2026-12-15 {when}\t{row}\t{account}\t{text}\r\n".encode("gbk"))
            f.write("2026-12-15 23:0".encode("gbk"))  # torn by a power cut
        page = os.path.join(work, "report.html")
        subprocess.run([ORVO_REPORT, logs, "-o", page], check=True, timeout=60)
        url = "file://" + urllib.parse.quote(page)

        shot = os.path.join(work, "shot.png")
        chromium("--window-size=1200,700", "--screenshot=" + shot, url)
        if len(sys.argv) > 2:
            shutil.copy(shot, os.path.join(sys.argv[2], "report_browser_test.png"))
        rows = read_png(shot)
        bands = lanes(rows)
        check(len(bands) == 3, f"three lanes, one per row (found {len(bands)})")
        if len(bands) == 3:
            one, two, three = bands
            track = track_extent(rows, one)
            check(xs(rows, one, COLOURS["login"]) and xs(rows, two, COLOURS["login"]),
                  "rows 1 and 2 show a login span")
            minister = xs(rows, one, COLOURS["minister"])
            check(bool(minister), "row 1 shows the minister strikes' colour")
            if minister:
                near(minister[0], track, 10, "row 1's strikes begin at 20:10")
                near(minister[-1] + 1, track, 130, "row 1's strikes end at its stop, 22:10")
            arena = xs(rows, two, COLOURS["arena"])
            check(bool(arena), "row 2 shows the arena's colour")
            if arena:
                near(arena[0], track, 30, "row 2's arena begins at 20:30")
            daily = xs(rows, three, COLOURS["daily"])
            check(bool(daily), "row 3 shows the dailies' colour")
            if daily:
                near(daily[0], track, 60, "row 3's dailies begin at 21:00")
            check(not xs(rows, three, COLOURS["login"]) and not xs(rows, one, COLOURS["arena"]),
                  "no lane shows a feature its row did not run")
            for band, kind, minutes, what in [(one, "stop", 130, "row 1's stop"),
                                              (two, "error", 60, "row 2's closed window"),
                                              (two, "stuck", 45, "row 2's stuck flag")]:
                top = [x for x, p in enumerate(rows[band[0]]) if p == COLOURS[kind]]
                check(bool(top), f"{what} is marked")
                if top:
                    near(top[0], track, minutes, f"{what} is marked at its time")

        summary = rendered(url)
        by_row = {cells[0]: cells for cells in summary.rows if cells}
        check(sorted(by_row) == ["1", "2", "3"], f"the summary has rows 1 to 3 ({sorted(by_row)})")
        if len(by_row) == 3:
            # number, account, features, stops, failures, stuck, last status
            check("一键登录 ×1 · 0:02:00" in by_row["1"][2] and "砍大臣/砸车 ×1 · 2:00:00" in by_row["1"][2],
                  f"row 1: login 2 min, strikes 2 h ({by_row['1'][2]})")
            check(by_row["1"][3:] == ["1", "0", "0", "停止"], f"row 1: one stop, ends 停止 ({by_row['1'][3:]})")
            check("段位 ×1 · 0:30:00" in by_row["2"][2], f"row 2: arena 30 min ({by_row['2'][2]})")
            check(by_row["2"][3:] == ["0", "1", "1", "游戏窗口已关闭"],
                  f"row 2: one failure, one stuck flag ({by_row['2'][3:]})")
            check(by_row["3"][1] == "<b>王五</b>", "an account is shown as written, not as markup")
            check("日常 ×1 · 2:00:00" in by_row["3"][2], f"row 3: dailies 2 h, to the log's end ({by_row['3'][2]})")
        check("1 行无法读取" in summary.meta, f"the header counts the torn line ({summary.meta.strip()})")

        # The filters, as an address a user can share: only rows 1-2, only
        # the login and the arena.
        filtered = url + "#f=" + urllib.parse.quote("一键登录,段位") + "&r=1-2"
        chromium("--window-size=1200,700", "--screenshot=" + shot, filtered)
        rows = read_png(shot)
        bands = lanes(rows)
        check(len(bands) == 2, f"the row filter leaves two lanes ({len(bands)})")
        if len(bands) == 2:
            check(not xs(rows, bands[0], COLOURS["minister"]), "the feature filter hides row 1's strikes")
            check(bool(xs(rows, bands[1], COLOURS["arena"])), "and keeps row 2's arena")
        summary = rendered(filtered)
        shown = [cells[0] for cells in summary.rows if cells]
        check(shown == ["1", "2"], f"the summary lists the filtered rows ({shown})")
        check(all("砍大臣" not in cells[2] for cells in summary.rows if cells), "and only the filtered features")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
