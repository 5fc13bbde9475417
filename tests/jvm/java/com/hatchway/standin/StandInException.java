package com.hatchway.standin;

public class StandInException extends RuntimeException {
  public StandInException(String message) {
    super(message);
  }
}
