/* Test shim (LD_PRELOAD): refuses to create threads that ask for an 8 MiB stack, as a system out
   of memory or threads would, and creates every other thread normally. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  size_t stack = 0;
  if (attr && pthread_attr_getstacksize(attr, &stack) == 0 && stack == 8u * 1024 * 1024) return EAGAIN;
  int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  *(void**)&real = dlsym(RTLD_NEXT, "pthread_create");
  return real(thread, attr, start, arg);
}
