/* The server role of libvexlo_quic.so, for the loopback servers of the
 * tests and fixtures: one UDP socket on one address, any number of client
 * connections (TLS 1.3, ALPN "q3x"), the same channels and messages as the
 * client. The server runs its own loop thread; the callbacks run on it.
 * Every other call may come from any thread and only queues its work. */
#ifndef VEXLO_QUIC_SERVER_H
#define VEXLO_QUIC_SERVER_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vqs_callbacks {
  /* The handshake of a new connection completed. */
  void (*connection_opened)(void* state, int64_t connection);
  /* The connection ended (the client closed it, its idle time-out, ...). */
  void (*connection_closed)(void* state, int64_t connection, const char* reason);
  void (*message_received)(void* state, int64_t connection, int64_t channel_id, int64_t message_seqnum,
                           const uint8_t* message, uint64_t length);
  /* The client closed a channel it had opened. */
  void (*channel_closed)(void* state, int64_t connection, int64_t channel_id);
} vqs_callbacks;

typedef struct vqs_config {
  uint32_t struct_size;         /* sizeof(vqs_config) */
  const char* address;          /* an IP address */
  const char* port;             /* "0": any free port (vqs_port tells which) */
  const char* certificate_file; /* PEM: the leaf, then its issuers */
  const char* key_file;         /* PEM */
  uint32_t idle_timeout_ms;     /* 0: 30000 */
  uint64_t max_message_size;    /* 0: 64 MiB */
  /* Sent as one more certificate after the chain, unchecked: a peer that
   * sends a garbled certificate (tests). NULL: none. */
  const uint8_t* extra_certificate;
  uint32_t extra_certificate_size;
  /* Tests: packets per million that the server drops on sending, after
   * the handshake (0: none). */
  uint32_t test_loss_ppm;
  /* Tests: 1 sends DATAGRAM packets without the probe that makes ngtcp2
   * 0.12 detect their loss (the stall it then risks). */
  uint32_t test_no_datagram_probe;
  /* 1: one send per packet, no UDP_SEGMENT (benchmarks). */
  uint32_t no_gso;
  /* Tests: 1 acknowledges every packet that asks for it at once, not after
   * the acknowledgement delay: once a reply has come, nothing the client
   * sent before it still waits for an acknowledgement. */
  uint32_t test_immediate_ack;
} vqs_config;

/* Binds and starts the server; its handle (> 0), or negative with a text
 * in error. */
int32_t vqs_start(const vqs_config* config, const vqs_callbacks* callbacks, void* state, char* error,
                  size_t error_size);
/* Closes every connection and ends the loop thread; no callback after it
 * returns (from inside a callback: none after that callback). */
void vqs_stop(int32_t server);
/* The bound UDP port; 0 for an unknown handle. */
uint16_t vqs_port(int32_t server);
/* A server-opened channel on a connection; its id (from 2^62 up). */
int64_t vqs_open_channel(int32_t server, int64_t connection, bool reliable, int32_t priority);
/* One message on a channel of either side; 0, or negative. */
int32_t vqs_send(int32_t server, int64_t connection, int64_t channel_id, const uint8_t* data,
                 uint64_t length);
/* Bytes written on the channel's stream as they are, with no length in
 * front (a misbehaving peer, for tests). */
int32_t vqs_send_raw(int32_t server, int64_t connection, int64_t channel_id, const uint8_t* data,
                     uint64_t length);
/* One DATAGRAM frame's payload as it is, with no fragment header of ours
 * (a misbehaving peer, for tests); 1 to 65535 bytes. */
int32_t vqs_send_raw_datagram(int32_t server, int64_t connection, const uint8_t* data, uint64_t length);
int32_t vqs_close_channel(int32_t server, int64_t connection, int64_t channel_id);
/* Closes the connection with an application error and a reason text. */
int32_t vqs_close_connection(int32_t server, int64_t connection, uint64_t error_code, const char* reason);
/* From now on the connection neither reads nor writes: a client that went
 * away without a word, as its peer sees it. */
int32_t vqs_silence_connection(int32_t server, int64_t connection);

#ifdef __cplusplus
}
#endif
#endif
