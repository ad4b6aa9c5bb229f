<html>
<?php
$title = 'Прайс-лист';
$items = array('чай' => 120, 'кофе' => 250.5);
define('RATE', 0x14);

/* Считает сумму с налогом;
   налог в процентах. */
function total(array $items, $rate = 20) {
    $sum = 0;
    foreach ($items as $name => $price) {
        $sum += $price;
    }
    return $sum * (1 + $rate / 100);
}

class Shop {
    private $name;
    public function __construct($name) { $this->name = $name; }
    public function greet() {
        return "Добро пожаловать в {$this->name}, $this!";
    }
}

$shop = new Shop("Ромашка");
# короткий комментарий
$text = <<<EOT
Магазин: $title
Всего позиций: {$items['чай']}
EOT;
$raw = <<<'RAW'
Без $подстановки
RAW;
$cmd = `ls -l`;
?>
<head><title><?= htmlspecialchars($title) ?></title></head>
<body>
<?php if (COUNT($items) > 0): ?>
  <ul>
  <?php foreach ($items as $name => $price): ?>
    <li><?php echo $name, ': ', number_format($price, 2); ?></li>
  <?php endforeach; ?>
  </ul>
<?php endif; ?>
<p>Итого: <?php echo total($items, RATE); // с налогом ?></p>
</body>
</html>
