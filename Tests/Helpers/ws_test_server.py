#!/usr/bin/env python3
# A WebSocket peer for the tests (python3-websockets) on 127.0.0.1, over TLS
# when a certificate chain is given. It writes its port and a line feed to
# the descriptor given with --ready-fd once it listens. Text messages:
# "say:<text>" sends <text> back, "path" sends the request path, "abort"
# drops the TCP connection without a closing handshake (nor TLS
# close_notify), "close" closes it properly; any other text and every
# binary message is echoed. The server sends no pings of its own. With
# --greet-path it first sends the request path as a binary message.
import argparse
import asyncio
import logging
import os
import ssl

import websockets


async def handle(ws, *_):
    try:
        await serve_one(ws)
    except websockets.ConnectionClosed:
        pass


GREET_PATH = False


async def serve_one(ws):
    if GREET_PATH:
        await ws.send(ws.path.encode())
    async for msg in ws:
        if isinstance(msg, str) and msg.startswith("say:"):
            await ws.send(msg[4:])
        elif msg == "path":
            await ws.send(ws.path)
        elif msg == "abort":
            ws.transport.abort()
            return
        elif msg == "close":
            await ws.close()
            return
        else:
            await ws.send(msg)


async def main():
    # Connections the client drops on purpose are no news.
    logging.getLogger("websockets").setLevel(logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("--ready-fd", type=int, required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--greet-path", action="store_true")
    args = parser.parse_args()
    global GREET_PATH
    GREET_PATH = args.greet_path
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    async with websockets.serve(handle, args.host, args.port, ssl=context, ping_interval=None,
                                max_size=None) as server:
        port = server.sockets[0].getsockname()[1]
        os.write(args.ready_fd, b"%d\n" % port)
        os.close(args.ready_fd)
        await asyncio.Future()


asyncio.run(main())
