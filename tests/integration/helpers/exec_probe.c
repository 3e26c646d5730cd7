// Stands in the install layout where the server program belongs and notes what the shell
// handed the server before Node.js opens descriptors of its own: the arguments and every
// open file descriptor. It appends one JSON line to $MELVORA_STANDIN_RECORD, then replaces
// itself with the real Node.js program, keeping the arguments, the environment and the
// descriptors exactly as they came.
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#ifndef MELVORA_REAL_NODE
#error "MELVORA_REAL_NODE must name the Node.js program"
#endif

struct text {
  char data[65536];
  size_t length;
};

static void append_raw(struct text* out, const char* s, size_t n) {
  if (out->length + n >= sizeof out->data) n = sizeof out->data - 1 - out->length;
  memcpy(out->data + out->length, s, n);
  out->length += n;
}

static void append(struct text* out, const char* s) { append_raw(out, s, strlen(s)); }

static void append_json_string(struct text* out, const char* s) {
  append(out, "\"");
  for (const unsigned char* p = (const unsigned char*)s; *p; ++p) {
    char escaped[8];
    if (*p == '"' || *p == '\\') {
      escaped[0] = '\\';
      escaped[1] = (char)*p;
      append_raw(out, escaped, 2);
    } else if (*p < 0x20) {
      snprintf(escaped, sizeof escaped, "\\u%04x", *p);
      append(out, escaped);
    } else {
      append_raw(out, (const char*)p, 1);
    }
  }
  append(out, "\"");
}

static void append_descriptors(struct text* out) {
  append(out, "[");
  DIR* dir = opendir("/proc/self/fd");
  if (dir == NULL) {
    append(out, "]");
    return;
  }
  int own = dirfd(dir);
  int first = 1;
  for (struct dirent* entry; (entry = readdir(dir)) != NULL;) {
    if (entry->d_name[0] == '.' || atoi(entry->d_name) == own) continue;
    char target[4096];
    ssize_t n = readlinkat(own, entry->d_name, target, sizeof target - 1);
    target[n < 0 ? 0 : n] = '\0';
    append(out, first ? "{\"fd\":" : ",{\"fd\":");
    append(out, entry->d_name);
    append(out, ",\"target\":");
    append_json_string(out, target);
    append(out, "}");
    first = 0;
  }
  closedir(dir);
  append(out, "]");
}

int main(int argc, char** argv) {
  (void)argc;
  const char* record = getenv("MELVORA_STANDIN_RECORD");
  if (record != NULL && *record != '\0') {
    static struct text line;
    char pid[32];
    snprintf(pid, sizeof pid, "%d", (int)getpid());
    append(&line, "{\"kind\":\"exec\",\"pid\":");
    append(&line, pid);
    append(&line, ",\"argv\":[");
    for (char** arg = argv; *arg != NULL; ++arg) {
      if (arg != argv) append(&line, ",");
      append_json_string(&line, *arg);
    }
    append(&line, "],\"fds\":");
    append_descriptors(&line);
    append(&line, "}\n");
    int fd = open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (write(fd, line.data, line.length) < 0) perror("exec_probe: write");
      close(fd);
    }
  }
  execv(MELVORA_REAL_NODE, argv);
  fprintf(stderr, "exec_probe: cannot run %s: %s\n", MELVORA_REAL_NODE, strerror(errno));
  return 127;
}
