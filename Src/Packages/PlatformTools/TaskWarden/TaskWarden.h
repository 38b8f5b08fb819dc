/* The process-control library libTaskWarden.so: one handle describes one
 * child program (its command line, environment and pipes) and follows it
 * from start to end. Plain C interface; text is zero-terminated UTF-8,
 * booleans are one byte (0 or 1). A handle is not thread-safe: its owner
 * serialises the calls on it.
 *
 * Command lines (TTaskWardenSetCommandLine) are split into words the way a
 * POSIX shell splits plain words, without any expansion: blanks separate
 * words; '...' is taken literally; "..." is literal except for \" and \\;
 * outside quotes a backslash takes the next character literally; adjacent
 * pieces join into one word, so 'a'\''b' is the one word a'b.
 *
 * The environment text (TTaskWardenAddEnvironment) holds NAME=VALUE lines
 * separated by line feeds. With load set, the child gets our environment
 * with those variables overridden; without, only those variables.
 *
 * The child runs in a process group of its own, with standard input, output
 * and error on pipes (standard error on the output pipe unless separated)
 * and no other descriptor of ours. */
#ifndef VEXLO_TASKWARDEN_H
#define VEXLO_TASKWARDEN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TaskWarden TaskWarden;

/* A new, unconfigured process description; NULL on failure. */
TaskWarden* TTaskWardenCreate(void);
/* Ends the child when it still runs (as TTaskWardenTerminate) and releases
 * the handle. */
void TTaskWardenFree(TaskWarden* AHandle);
/* What the child wrote since the previous read of that stream, without
 * blocking; "" when nothing came. After a waited execution, everything it
 * wrote. The text stays valid until the next read of the same stream. */
const char* TTaskWardenReadStdout(TaskWarden* AHandle);
const char* TTaskWardenReadStdErr(TaskWarden* AHandle);
/* Writes the text unchanged to the child's standard input. */
void TTaskWardenWriteStdin(TaskWarden* AHandle, const char* AText);
/* The whole command line: the program followed by its arguments. */
void TTaskWardenSetCommandLine(TaskWarden* AHandle, const char* ACommandLine);
/* The program, when the arguments are added one by one. */
void TTaskWardenSetExecutable(TaskWarden* AHandle, const char* AExecutable);
/* When set (0 at first), TTaskWardenExecute returns once the child ended,
 * with all its output read. */
void TTaskWardenSetWaitExecution(TaskWarden* AHandle, uint8_t AValue);
/* When set (0 at first), standard error has a pipe of its own. */
void TTaskWardenSetSeparateStdErrAndStdOut(TaskWarden* AHandle, uint8_t AValue);
void TTaskWardenAddParam(TaskWarden* AHandle, const char* AParam);
void TTaskWardenAddEnvironment(TaskWarden* AHandle, uint8_t ALoadEnvironment, const char* AEnvironment);
/* Starts the program (a name without "/" is looked up in PATH); 1 when it
 * was started (and, with wait execution, has ended), 0 when it could not
 * be started. */
uint8_t TTaskWardenExecute(TaskWarden* AHandle);
uint8_t TTaskWardenIsRunning(TaskWarden* AHandle);
/* The child's process id; 0 before a start. */
int32_t TTaskWardenGetPID(TaskWarden* AHandle);
/* Sends SIGTERM to the child's process group, SIGKILL after 2 s, and
 * returns once the child is reaped. */
void TTaskWardenTerminate(TaskWarden* AHandle);
/* The child's exit code once it ended by itself (0 to 255), 128 plus the
 * signal number when a signal ended it, -1 while it runs or before a
 * start. */
int32_t TTaskWardenGetExitStatus(TaskWarden* AHandle);

#ifdef __cplusplus
}
#endif

#endif
