// Проверка формы заказа
/* Работает в любом браузере;
   старые версии тоже поддерживаются. */
'use strict';

var MAX_QTY = 100, RATE = 0.2e1;
const phone = /^\+?\d[\d\- ]{6,}$/;

function validate(form) {
  var qty = parseInt(form.qty.value, 10);
  if (isNaN(qty) || qty <= 0 || qty > MAX_QTY) {
    alert('Неверное количество: ' + qty);
    return false;
  }
  if (!phone.test(form.phone.value)) {
    alert("Неверный телефон");
    return false;
  }
  return qty / 2 > 0;
}

let total = 0x10 + 1.5 * 3 / 2;
const message = `Итого: ${total} руб.
Спасибо за заказ!`;

window.onload = function () {
  var form = document.getElementById('order');
  form.onsubmit = function () { return validate(form); };
  document.body.onClick = null;
};

class Cart extends Array {
  constructor() {
    super();
    this.created = new Date();
  }
  add(item) {
    this.push(item);
    return this.length;
  }
}

async function load(url) {
  const text = await fetch(url).then(r => r.text());
  return text.split(/\r?\n/).filter(Boolean);
}

console.log(message, typeof Cart, undefined);
