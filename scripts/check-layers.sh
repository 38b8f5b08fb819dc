#!/usr/bin/env bash
# check-layers.sh: reads every quoted include line of Src/, resolves it as the
# build does (beside the including file first, then below Src/, the one
# include directory of every package), maps both files to their layer and
# prints each include that runs from a lower layer up to a higher one as
# "file:line: from-layer -> to-layer (included file)". Fails when one of them
# is not in the allow-list, scripts/check-layers.allow (a file pattern, an
# included-file pattern and the reason, one entry a line), or when an entry
# matches no include any more (so the list only shrinks).
# The layers and the rule are drawn in docs/ARCHITECTURE.md ("Layers").
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - scripts/check-layers.allow <<'PY'
import fnmatch, os, re, sys

# Layers from the bottom up; each file belongs to the layer of the longest
# pattern below that names it (a folder, or a file pattern).
LAYERS = [
    # The runtime, the utilities, the network and message packages, the
    # toolkit's view layer (q3x_ui), the platform, the gateway, the
    # screen-cast library; the application context and the shared enums.
    ("foundation", ["Src/Packages", "Src/Platform", "Src/Gateway", "Src/QztPWCast", "Src/Security",
                    "Src/Common/Q3XApplicationContext.h", "Src/Common/Q3XEnum.h"]),
    # The framework root and client framework, the rights value that its
    # messages carry, the media graph over it and the media keys.
    ("framework", ["Src/Comm", "Src/Common/Q3XInMeetingRights.h", "Src/Packages/MediaGraph",
                   "Src/Security/MediaCrypto"]),
    # Configuration (with the client's own configuration file), the media
    # filters and devices, the voice-engine queries, the HTTP client and
    # QUIC, and the web view toolkit over the HTTP client.
    ("common", ["Src/Common", "Src/Client/Src/Q3XClientConfig.h", "Src/WebRTC", "Src/Packages/Network/HTTP1",
                "Src/Packages/Network/Quic", "Src/Packages/UI/Web", "Src/Packages/UI/Cross"]),
    # The web services and their value classes, the server communicator and
    # the updater.
    ("services", ["Src/WebServices", "Src/Client/Src/UI/SceneModelInfos", "Src/Communicator", "Src/Utils"]),
    # The scene framework (with its stage windows) and the video stage above
    # it; with them the shell's two window-state contracts (the main-form and
    # full-screen managers' interfaces, over the foundation only), which the
    # stage windows and the video stage drive.
    ("ui", ["Src/UI", "Src/Packages/UI/Q3XBrivel*", "Src/Packages/UI/impl/*Brivel*",
            "Src/Packages/UI/impl/*LayoutManagerImpl*", "Src/Packages/UI/impl/Q3XDummyStageViewerImpl.*",
            "Src/Packages/UI/impl/Q3XFullScreenMultipleMonitorManagerImpl.*",
            "Src/Client/Src/Q3XMainFormManager.h", "Src/Client/Src/Q3XFullScreenManager.h"]),
    # The meeting session (with the client communicator factory kept in
    # Src/Communicator), the client services, the application shell (with
    # its tray icon kept in Src/UI), the scenes (with the
    # web browser wrapper kept in Src/Common/Media/Web) and the program.
    ("client", ["Src/Client",
                "Src/UI/Q3XClientTrayIcon.*", "Src/Common/Media/Web",
                "Src/Communicator/impl/Q3XClientCommunicatorFactoryImpl.*"]),
]
prefixes = sorted(((p, i) for i, (_, ps) in enumerate(LAYERS) for p in ps),
                  key=lambda e: -len(e[0]))

def layer(path):
    for p, i in prefixes:
        if fnmatch.fnmatchcase(path, p) or path.startswith(p + "/"):
            return i
    return None

allow = []  # (file pattern, included-file pattern, reason)
with open(sys.argv[1]) as f:
    for n, line in enumerate(f, 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = line.split(None, 2)
        if len(parts) < 3:
            sys.exit(f"{sys.argv[1]}:{n}: want 'file-pattern included-file-pattern reason'")
        allow.append(parts)
used = set()

include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
sources = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc")
bad = 0
for d, dirs, files in os.walk("Src"):
    dirs.sort()
    for name in sorted(files):
        if not name.endswith(sources):
            continue
        path = os.path.join(d, name)
        src = layer(path)
        with open(path, errors="replace") as f:
            for n, text in enumerate(f, 1):
                m = include.match(text)
                if not m:
                    continue
                target = os.path.normpath(os.path.join(d, m.group(1)))
                if not os.path.isfile(target):
                    target = os.path.normpath(os.path.join("Src", m.group(1)))
                    if not os.path.isfile(target):
                        continue  # a system or generated header
                dst = layer(target)
                if src is None or dst is None or dst <= src:
                    continue
                hit = next((k for k, a in enumerate(allow)
                            if fnmatch.fnmatchcase(path, a[0]) and fnmatch.fnmatchcase(target, a[1])), None)
                mark = "allowed" if hit is not None else "NOT ALLOWED"
                if hit is not None:
                    used.add(hit)
                else:
                    bad += 1
                print(f"{path}:{n}: {LAYERS[src][0]} -> {LAYERS[dst][0]} ({target}) {mark}")
for k, a in enumerate(allow):
    if k not in used:
        print(f"{sys.argv[1]}: stale entry, it matches no upward include: {a[0]} {a[1]}")
        bad += 1
if bad:
    print(f"check-layers: {bad} upward include(s) or stale entries; see docs/ARCHITECTURE.md, Layers")
    sys.exit(1)
PY
