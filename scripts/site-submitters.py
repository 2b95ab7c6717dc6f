#!/usr/bin/env python3
"""Clients that submit scores to a running korvex-site, as the program does,
for a while: prints how many answers of each status came back.
  site-submitters.py BASE_URL CLIENTS SECONDS [VIEWS]
With VIEWS each client also views the table after each submission."""
import sys
import threading
import time
import urllib.error
import urllib.request

base, clients, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
views = len(sys.argv) > 4
statuses = {}
lock = threading.Lock()


def count(status):
    with lock:
        statuses[status] = statuses.get(status, 0) + 1


def ask(url):
    try:
        with urllib.request.urlopen(url, timeout=5) as answer:
            answer.read()
            return answer.status
    except urllib.error.HTTPError as e:
        return e.code
    except OSError:
        return 0  # no answer


def client(n):
    end = time.monotonic() + seconds
    i = 0
    while time.monotonic() < end:
        i += 1
        machine = "%04X%08X" % (n, i)
        count(ask(base + "korvex/addscore.php?macaddress=%s&speed=%d&cpudesc=Bench%%20CPU%%20%d&vendor=GenuineIntel"
                  "&speedpub=2.4%%20Ghz&family=x86%%20Family%%206%%20Model%%207%%20Stepping%%203&ver=2.7"
                  % (machine, 1000 + i % 3000, n)))
        if views:
            ask(base + "korvex/cpulist.php")


threads = [threading.Thread(target=client, args=(n,)) for n in range(clients)]
for t in threads:
    t.start()
for t in threads:
    t.join()
print(" ".join("%s:%d" % (k, v) for k, v in sorted(statuses.items())))
