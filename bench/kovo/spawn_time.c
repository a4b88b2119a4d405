/* spawn_time: the wall time of whole CGI processes, as a web server sees
 * them: start the program with a CGI environment, read everything it writes
 * from a pipe, wait for it to end.
 *
 *   spawn_time RUNS PROGRAM [PROGRAM...]
 *
 * The programs take turns, run by run, so that a change in the machine's
 * load falls on all of them alike, each round in a new order (shuffled from
 * a fixed seed): a process runs faster after a light one than after a heavy
 * one (the skeleton some 10 us after the static program than after Kovo,
 * bench/README.md), so a fixed order would favour whichever program follows
 * the lightest.  The environment is this program's own
 * (set the CGI variables before calling it).  For each program it prints
 * one line: name, runs, median, 10th and 90th percentile in microseconds,
 * the bytes of the last response, and the medians of the process's minor
 * page faults and of its processor time (user and system together, in
 * microseconds; the kernel splits the two only by sampling). */
#define _GNU_SOURCE
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

/* One run; the microseconds it took, or a negative number on failure.
 * *faults and *cpu get the process's minor page faults and processor time. */
static double run_once(const char* program, size_t* bytes, double* faults, double* cpu) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char* argv[] = {(char*)program, NULL};
    double start = now_us();
    pid_t pid;
    int rc = posix_spawn(&pid, program, &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    char buf[65536];
    ssize_t n;
    *bytes = 0;
    while ((n = read(out[0], buf, sizeof buf)) > 0) *bytes += (size_t)n;
    close(out[0]);
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    double took = now_us() - start;
    *faults = (double)usage.ru_minflt;
    *cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

/* A fixed sequence, so that every run of the benchmark takes the same orders. */
static unsigned next_random(unsigned* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

static int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: spawn_time RUNS PROGRAM [PROGRAM...]\n");
        return 2;
    }
    int runs = atoi(argv[1]);
    int count = argc - 2;
    if (runs < 1) return 2;
    size_t cells = (size_t)runs * (size_t)count;
    double* times = calloc(cells, sizeof *times);
    double* faults = calloc(cells, sizeof *faults);
    double* cpu = calloc(cells, sizeof *cpu);
    size_t* bytes = calloc((size_t)count, sizeof *bytes);
    int* order = calloc((size_t)count, sizeof *order);
    if (!times || !faults || !cpu || !bytes || !order) return 1;
    for (int p = 0; p < count; ++p) order[p] = p;
    unsigned seed = 2463534242u;
    double f, c;
    /* A few runs first, so that the files are in the page cache. */
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < 20; ++i) run_once(argv[2 + p], &bytes[p], &f, &c);
    for (int i = 0; i < runs; ++i) {
        for (int k = count - 1; k > 0; --k) {
            int j = (int)(next_random(&seed) % (unsigned)(k + 1));
            int swap = order[k];
            order[k] = order[j];
            order[j] = swap;
        }
        for (int q = 0; q < count; ++q) {
            int p = order[q];
            size_t cell = (size_t)p * (size_t)runs + (size_t)i;
            double t = run_once(argv[2 + p], &bytes[p], &faults[cell], &cpu[cell]);
            if (t < 0) {
                fprintf(stderr, "spawn_time: %s failed\n", argv[2 + p]);
                return 1;
            }
            times[cell] = t;
        }
    }
    for (int p = 0; p < count; ++p) {
        double* t = times + (size_t)p * (size_t)runs;
        double* pf = faults + (size_t)p * (size_t)runs;
        double* pc = cpu + (size_t)p * (size_t)runs;
        qsort(t, (size_t)runs, sizeof *t, by_value);
        qsort(pf, (size_t)runs, sizeof *pf, by_value);
        qsort(pc, (size_t)runs, sizeof *pc, by_value);
        const char* name = strrchr(argv[2 + p], '/');
        printf("%s %d %.1f %.1f %.1f %zu %.0f %.0f\n", name ? name + 1 : argv[2 + p], runs, t[runs / 2],
               t[runs / 10], t[runs * 9 / 10], bytes[p], pf[runs / 2], pc[runs / 2]);
    }
    free(order);
    free(times);
    free(faults);
    free(cpu);
    free(bytes);
    return 0;
}
