/* The QUIC client library libvexlo_quic.so: one client handle carries one
 * QUIC connection (TLS 1.3, ALPN "q3x") to a server, over which the caller
 * opens channels and sends messages. Plain C interface; text is
 * zero-terminated UTF-8, booleans are one byte.
 *
 * Threading:
 *  - networkclient_init runs once per process, before any client exists.
 *  - nc_connect and then nc_process_loop run on one thread, the loop
 *    thread; nc_process_loop returns when the connection has ended,
 *    nc_disconnect was called or the client was destroyed.
 *  - nc_open_channel, nc_open_channel_with_id, nc_channel_send,
 *    nc_close_channel, nc_disconnect and destroy_network_client may be
 *    called from any thread, also from inside the callbacks. None of them
 *    blocks on the loop: they queue their work and wake the loop.
 *  - All callbacks but the logger run on the loop thread. Once
 *    destroy_network_client has returned, no callback of that handle runs
 *    or starts (called from inside a callback, the callback in progress
 *    finishes, nothing follows it).
 *
 * Channels: ids are the library's own signed 64-bit namespace (every
 * non-negative value, 2^63 - 1 included). Each message sent is received as
 * one message, in order within its channel; there is no order across
 * channels. message_seqnum counts the messages of a channel from 0.
 *
 * Unreliable channels travel as DATAGRAM frames: a message arrives whole or
 * not at all, never twice and never after a later one of its channel; a
 * lost message shows as a gap in message_seqnum. The reserved channel
 * 2^63 - 1 is always reliable. */
#ifndef VEXLO_QUIC_H
#define VEXLO_QUIC_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Log levels of the logger callback, passed as a 32-bit integer. */
enum {
  NC_LOG_TRACE = 0,
  NC_LOG_DEBUG = 1,
  NC_LOG_INFO = 2,
  NC_LOG_WARNING = 3,
  NC_LOG_ERROR = 4,
  NC_LOG_QUICHE = 5
};

/* Any thread; message is one line without a line end. */
typedef void (*logger_callback_t)(int32_t log_level, const char* message);

/* Called during the handshake for every certificate of the server's chain,
 * from the highest depth down to the leaf at depth 0; false refuses the
 * server. The library trusts no certificate on its own. */
typedef bool (*nc_verify_cert_t)(void* callback_state, const uint8_t* der, int32_t der_len, int32_t depth);
typedef void (*nc_connected_t)(void* callback_state);
typedef void (*nc_disconnected_t)(void* callback_state);
/* Why the connection could not be made: "timeout" (no handshake within the
 * handshake time-out), "certificate" (refused by verify_cert, or a server
 * certificate that does not parse), "connection refused" (the port is
 * closed), "resolve <host>: <text>", the server's own text when it closed
 * the connection during the handshake, or another text. */
typedef void (*nc_connection_fail_t)(void* callback_state, const void* unused, const char* reason);
/* cid is NULL and cid_len 0; message_number counts all messages received
 * on the connection; message_seqnum counts those of channel_id from 0. */
typedef void (*received_message_callback_t)(void* callback_state, const uint8_t* cid, uint64_t cid_len,
                                            const uint8_t* message, uint64_t length, int64_t message_number,
                                            int64_t channel_id, int64_t message_seqnum);

/* Figures of a connection, handed to the stats slot once it has ended. */
typedef struct nc_stats {
  uint32_t struct_size; /* sizeof(nc_stats) */
  uint64_t packets_sent, packets_received, bytes_sent, bytes_received;
  uint64_t stream_packets_lost; /* over all streams, closed ones too */
  uint64_t datagrams_sent, datagrams_acked, datagrams_lost;
  uint64_t messages_abandoned; /* unreliable messages received without all fragments */
  uint64_t fragments_refused;  /* malformed, or past the bounds */
  uint64_t datagrams_dropped;  /* past the receive or send queue */
  uint64_t injected_losses;    /* the test loss injector's */
  uint64_t stalls;             /* closed by the stall watchdog (0 or 1) */
  uint64_t smoothed_rtt_us, min_rtt_us, cwnd;
} nc_stats;
/* The type of the stats slot. */
typedef void (*nc_stats_t)(void* callback_state, const nc_stats* stats);

/* Eight pointer-sized slots, in this order. The two before the last are
 * not called by this version of the library and stay NULL; stats, if set,
 * is an nc_stats_t called once on the loop thread when the connection has
 * ended, before disconnected or connection_fail. */
typedef struct nc_callback {
  nc_verify_cert_t verify_cert;
  nc_connected_t connected;
  nc_disconnected_t disconnected;
  nc_connection_fail_t connection_fail;
  received_message_callback_t on_message_received;
  void* message_on_channel_implicitly_opened;
  void* on_wakeup;
  void* stats;
} nc_callback;

/* verbose also routes ngtcp2's own trace lines to the logger (level 0). */
void networkclient_init(logger_callback_t logger, bool verbose);
/* A new client handle, > 0; negative on failure. */
int32_t create_network_client(void);
/* Frees the handle; a running nc_process_loop returns. */
void destroy_network_client(int32_t handle);
/* Starts connecting to host (a DNS name or an IP address) on port. 0 when
 * the connection was started; otherwise connection_fail has been called
 * (also for an unknown handle) and the result is negative. callbacks and
 * callback_state stay valid while the handle lives. */
int32_t nc_connect(int32_t handle, const char* host, const char* port, const nc_callback* callbacks,
                   void* callback_state);
/* Runs the connection on the calling thread until it ends. */
void nc_process_loop(int32_t handle);
/* A new channel's id (priority 0 normal, 1 high); negative on failure. */
int64_t nc_open_channel(int32_t handle, bool reliable, int32_t priority);
/* The channel of the requested id (>= 0, not open yet); negative on failure. */
int64_t nc_open_channel_with_id(int32_t handle, bool reliable, int32_t priority, int64_t channel_id);
/* Queues length bytes as one message; 0, or negative when the handle or the
 * channel is unknown or the message is longer than the message bound. */
int32_t nc_channel_send(int32_t handle, int64_t channel_id, const uint8_t* data, uint64_t length);
/* Closes the channel after its queued messages; negative when unknown. */
int32_t nc_close_channel(int32_t handle, int64_t channel_id);
/* Closes the connection; the loop ends with the disconnected callback. */
void nc_disconnect(int32_t handle);

/* The library's settings of one client, read by nc_connect. */
typedef struct nc_settings {
  uint32_t struct_size;          /* sizeof(nc_settings) */
  uint32_t handshake_timeout_ms; /* 10000 */
  uint32_t idle_timeout_ms;      /* 30000; the smaller of both sides' counts */
  uint32_t keep_alive_ms;        /* 10000 (at most half the idle time-out); 0: none */
  uint64_t max_message_size;     /* 64 MiB: a longer message closes the connection */
  /* Tests only: this many packets per million that we send are dropped,
   * after the handshake (0). */
  uint32_t test_loss_ppm;
  uint8_t gso;            /* 1: runs of equal packets leave in one UDP_SEGMENT send */
  uint8_t datagram_probe; /* 1; 0 only reproduces the ngtcp2 0.12 DATAGRAM stall (tests) */
} nc_settings;

void nc_default_settings(nc_settings* settings);
/* Before nc_connect; 0, or negative for an unknown handle or a settings
 * record of another size. */
int32_t nc_set_settings(int32_t handle, const nc_settings* settings);

#ifdef __cplusplus
}
#endif
#endif
